// The automation socket driven from the same process: widgets found by name, real clicks and
// typing, waits, pictures, the back action, and the protocol's refusals.

#include "e2e/automation_client.h"
#include "ui/automation.h"
#include "ui/navigator.h"

#include <QtTest>
#include <QtWidgets>

#include <sys/stat.h>

namespace {

// Counts the presses and releases a user's click delivers.
class Card : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;

protected:
    // The base handler is not called, so the event stays accepted and does not travel on to the
    // parent widget.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// The parent owns the result. A null parent is for widgets handed to a scroll area or a navigator.
// A child added to a window already on screen stays hidden until show() is called on it or on a
// parent created with it.
template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// The slots run in declaration order and depend on it: initTestCase prepares the window and the
// socket path, listensOnlyWhenAsked starts the server and connects the client, and the later slots
// talk to that server. Running a later slot alone leaves it without a connection.
class TestAutomationHook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listensOnlyWhenAsked();
    void findPrefersVisibleWidgets();
    void containingPicksAmongNamesakes();
    void propertyReadsWhatAWidgetPublishes();
    void clickPressesWhereTheUserWould();
    void clickAnswersWhileAMenuShows();
    void clickRefusesWhatAUserCannotReach_data();
    void clickRefusesWhatAUserCannotReach();
    void typeEditsLikeAUser();
    void textOfCommonWidgets();
    void waitFollowsVisibility();
    void grabWritesTheWindow();
    void treeReportsWhatAUserSees();
    void resizeSetsTheWindowsSize();
    void listNamesVisibleWidgets();
    void backRunsTheNavigatorsBackStep();
    void openRunsARegisteredScreen();
    void protocolAnswersEveryLineInOrder();
    void lateAnswersAreNotTakenForTheNext();

private:
    // Holds the socket and the grabbed pictures, and removes them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_socketPath;
    // One window serves all slots. Each slot removes the widgets it added, since a leftover with
    // the same name could answer a later lookup.
    QWidget m_window;
    // Widgets may only be touched on this thread, so a client call can finish only if its wait for
    // the answer keeps events running.
    AutomationClient m_client;
};

void TestAutomationHook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_socketPath = m_dir.filePath("automation.sock");
    m_window.setObjectName("window");
    m_window.resize(400, 300);
    m_window.show();
    // show() merely asks the window system; clicks and grabs need a window that is really up.
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

void TestAutomationHook::listensOnlyWhenAsked()
{
    // The environment of the test run may already carry the variable, so it is cleared before
    // checking that nothing starts without it.
    qunsetenv(automation::socketVariable);
    QVERIFY(!automation::startIfRequested());
    QVERIFY(!QFile::exists(m_socketPath));

    qputenv(automation::socketVariable, m_socketPath.toUtf8());
    QVERIFY(automation::startIfRequested());
    QVERIFY(automation::startIfRequested()); // a second call keeps the one server
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(m_socketPath).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // The mask keeps the group and other permission bits: mode 0600 leaves 0, while 0660 would
    // leave 060 and fail.
    QCOMPARE(info.st_mode & 0077, 0u); // nobody but the user may connect

    // This connection stays open for the slots that follow.
    QVERIFY(m_client.connectTo(m_socketPath, 5000));
}

void TestAutomationHook::findPrefersVisibleWidgets()
{
    // The hidden twin is created first, so a lookup that simply took the first match would return
    // the wrong one.
    auto *hidden = named<QPushButton>(&m_window, "twin");
    hidden->hide();
    auto *shown = named<QPushButton>(&m_window, "twin");
    shown->setGeometry(20, 30, 80, 24);
    shown->show();

    const QJsonObject found = m_client.find("twin");
    QCOMPARE(found.value("visible").toBool(), true);
    // Only the visible twin is counted, although two widgets carry the name.
    QCOMPARE(found.value("count").toInt(), 1);
    QCOMPARE(found.value("class").toString(), "QPushButton");
    QCOMPARE(found.value("geometry").toArray(), (QJsonArray{20, 30, 80, 24}));
    QCOMPARE(m_client.find("nobody").value("found").toBool(), false);

    // With neither twin on screen there is no visible one left to prefer.
    shown->hide();
    QCOMPARE(m_client.find("twin").value("visible").toBool(), false);
    delete hidden;
    delete shown;
}

void TestAutomationHook::containingPicksAmongNamesakes()
{
    // Two cards of one name, told apart by the title inside them, as course cards are.
    auto *first = named<Card>(&m_window, "tile");
    first->setGeometry(0, 0, 100, 40);
    named<QLabel>(first, "tileTitle")->setText("Wallet");
    auto *second = named<Card>(&m_window, "tile");
    second->setGeometry(0, 50, 100, 40);
    auto *title = named<QLabel>(second, "tileTitle");
    title->setText("Stripe");
    // The titles were added before their cards were shown, so showing a card shows its title as
    // well.
    first->show();
    second->show();

    // The geometry identifies the card: y is 50 for the second and would be 0 for the first.
    QCOMPARE(m_client.find("tile", "Stripe").value("geometry").toArray(), (QJsonArray{0, 50, 100, 40}));
    QVERIFY(m_client.click("tile", "Stripe").value("ok").toBool());
    QCOMPARE(second->presses, 1);
    QCOMPARE(first->presses, 0);
    // The name exists but the text does not, and the error has to mention both.
    QCOMPARE(m_client.click("tile", "PayPal").value("error").toString(),
             "no widget named tile showing \"PayPal\"");
    // A hidden label does not count, and waiting follows the text.
    title->hide();
    QCOMPARE(m_client.find("tile", "Stripe").value("found").toBool(), false);
    // The title reappears after 100 ms, so the wait succeeds only if the text is looked up again
    // while waiting, not just once at the start.
    QTimer::singleShot(100, title, [title] { title->show(); });
    QVERIFY(m_client.wait("tile", 2000, "Stripe").value("ok").toBool());
    delete first;
    delete second;
}

void TestAutomationHook::propertyReadsWhatAWidgetPublishes()
{
    auto *slider = named<QSlider>(&m_window, "slider");
    slider->setValue(42);
    // The slider has not been shown yet, so this also proves that properties can be read from a
    // hidden widget.
    QCOMPARE(m_client.property("slider", "value").toInt(), 42);
    // An unknown property must be told apart from one whose value is 0 or empty, hence undefined
    // instead of a default.
    QVERIFY(m_client.property("slider", "noSuchProperty").isUndefined());
    // A widget without a web page says so instead of hanging.
    slider->show();
    QCOMPARE(m_client.page("slider").value("error").toString(), "slider shows no web page");
    delete slider;
}

void TestAutomationHook::clickPressesWhereTheUserWould()
{
    auto *button = named<QPushButton>(&m_window, "button");
    // A button emits clicked only after a press and a release inside it, so one signal stands for
    // a complete click.
    QSignalSpy clicked(button, &QPushButton::clicked);
    auto *card = named<Card>(&m_window, "card");
    card->setGeometry(100, 100, 100, 60);
    auto *inner = named<QLabel>(card, "cardTitle"); // a child label passes the press to its card
    // The label fills the card's whole 100 by 60 area, so wherever the click lands it reaches the
    // card through the label.
    inner->setGeometry(0, 0, 100, 60);
    button->show();
    card->show();

    QVERIFY(m_client.click("button").value("ok").toBool());
    QCOMPARE(clicked.count(), 1);
    // Answered only after the press and the release have arrived.
    QVERIFY(m_client.click("card").value("ok").toBool());
    QCOMPARE(card->presses, 1);
    QCOMPARE(card->releases, 1);

    // Whatever lies on top takes the click, as it would take a user's.
    auto *cover = named<Card>(&m_window, "cover");
    // The cover spans x 90 to 210 and y 90 to 170, the card x 100 to 200 and y 100 to 160, so no
    // point of the card is left uncovered.
    cover->setGeometry(90, 90, 120, 80);
    cover->show();
    cover->raise();
    // The command still answers ok, because the click was delivered; the counters show who
    // received it. The card stays at its earlier single press.
    QVERIFY(m_client.click("card").value("ok").toBool());
    QCOMPARE(card->presses, 1);
    QCOMPARE(cover->presses, 1);
    delete cover;
    delete card;
    delete button;
}

void TestAutomationHook::clickAnswersWhileAMenuShows()
{
    auto *button = named<QToolButton>(&m_window, "menuButton");
    auto *menu = new QMenu(button);
    QAction *remove = menu->addAction("Remove");
    remove->setObjectName("remove");
    QSignalSpy removed(remove, &QAction::triggered);
    button->setMenu(menu);
    // With InstantPopup the press itself opens the menu, without the delay of a held button.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setGeometry(10, 10, 40, 30);
    button->show();

    // The menu runs its own loop until it closes; the answer and the next commands must come
    // from inside it, or nothing behind a menu could be driven. A raw socket, since the
    // client's own wait is one level up the stack.
    QLocalSocket raw;
    raw.connectToServer(m_socketPath);
    QVERIFY(raw.waitForConnected(2000));
    // The follow-up commands, sent one at a time, each after the previous answer. The first click
    // is written separately below.
    QStringList next = {"{\"cmd\":\"back\"}\n", "{\"cmd\":\"click\",\"name\":\"menuButton\"}\n",
                        "{\"cmd\":\"click\",\"name\":\"remove\"}\n"};
    int answeredWhileOpen = 0;
    // The timer keeps firing inside the menu's own loop, so answers are read even while that loop
    // is running. The lambda refers only to locals declared before the timer, which therefore
    // outlive it.
    QTimer probe;
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
        if (!raw.canReadLine())
            return;
        const QJsonObject answer = QJsonDocument::fromJson(raw.readLine()).object();
        // A failed check leaves only this lambda. The next command is then not sent, and the
        // closing timer below ends the stalled sequence.
        QVERIFY(answer.value("ok").toBool());
        // Sampled when the answer is read, which shows whether it came from inside the menu's
        // loop.
        if (menu->isVisible())
            ++answeredWhileOpen;
        if (!next.isEmpty())
            raw.write(next.takeFirst().toUtf8());
    });
    probe.start();
    // Without answers, nothing would close the menu: the test ends it rather than hang.
    QTimer::singleShot(5000, menu, [menu, &next] {
        // Dropping the queued commands keeps a late answer from clicking the button again and
        // reopening the menu.
        next.clear();
        menu->close();
    });
    raw.write("{\"cmd\":\"click\",\"name\":\"menuButton\"}\n");
    // Opened, answered, closed by the back action; opened again and its item chosen.
    QVERIFY(QTest::qWaitFor([&] { return removed.count() == 1 && next.isEmpty() && !menu->isVisible(); }, 10000));
    // The two clicks on the button are answered with the menu open. The back action and the chosen
    // item close it, so their answers do not count.
    QCOMPARE(answeredWhileOpen, 2);
    // The menu is the button's child and goes with it. That also cancels the pending 5000 ms
    // timer, whose lambda refers to the local list of commands.
    delete button;
}

void TestAutomationHook::clickRefusesWhatAUserCannotReach_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    // No widget is ever given this name, so the lookup itself fails.
    QTest::newRow("missing") << "ghost"
                             << "no widget named ghost";
    QTest::newRow("hidden") << "hiddenButton"
                            << "hiddenButton is not visible";
    QTest::newRow("disabled") << "disabledButton"
                              << "disabledButton is disabled";
}

void TestAutomationHook::clickRefusesWhatAUserCannotReach()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    // Stack widgets leave the window even when a failed check returns early. The first button is
    // never shown, which keeps it hidden although its parent is visible.
    QPushButton hiddenButton(&m_window), disabledButton(&m_window);
    hiddenButton.setObjectName("hiddenButton");
    disabledButton.setObjectName("disabledButton");
    disabledButton.setEnabled(false);
    disabledButton.show();
    QSignalSpy hiddenClicks(&hiddenButton, &QPushButton::clicked);
    QSignalSpy disabledClicks(&disabledButton, &QPushButton::clicked);

    const QJsonObject answer = m_client.click(name);
    QCOMPARE(answer.value("ok").toBool(), false);
    QCOMPARE(answer.value("error").toString(), error);
    // A refusal must also have no effect: neither button may have received a click, whichever row
    // is running.
    QCOMPARE(hiddenClicks.count() + disabledClicks.count(), 0);
}

void TestAutomationHook::typeEditsLikeAUser()
{
    auto *field = named<QLineEdit>(&m_window, "field");
    field->setText("old text");
    // textEdited is emitted for a user's edits but not for setText(), so it tells real typing from
    // a value set by program.
    QSignalSpy edited(field, &QLineEdit::textEdited);
    auto *secret = named<QLineEdit>(&m_window, "secret");
    secret->setEchoMode(QLineEdit::Password);
    auto *notes = named<QTextEdit>(&m_window, "notes");
    auto *readOnly = named<QLineEdit>(&m_window, "readOnly");
    readOnly->setReadOnly(true);
    auto *label = named<QLabel>(&m_window, "notAField");
    for (QWidget *w : QList<QWidget *>{field, secret, notes, readOnly, label})
        w->show();

    // Typing replaces what was there, and the field reports a user's edit.
    QCOMPARE(m_client.type("field", QString::fromUtf8("é 😀 mail@x.test")).value("text").toString(),
             QString::fromUtf8("é 😀 mail@x.test"));
    // The emoji takes two UTF-16 units in a QString; comparing the whole text proves that the pair
    // came through the socket and the typing unbroken.
    QCOMPARE(field->text(), QString::fromUtf8("é 😀 mail@x.test"));
    QVERIFY(edited.count() > 0);
    // Empty text is a valid request and clears the field, because typing replaces the old content.
    QCOMPARE(m_client.type("field", "").value("text").toString(), QString());
    QVERIFY(field->text().isEmpty());

    // A password field takes the text but never gives it back.
    const QJsonObject typed = m_client.type("secret", "hunter22");
    QCOMPARE(secret->text(), "hunter22");
    QVERIFY(!typed.value("text").toString().contains("hunter22"));
    // The answer keeps the length without the characters: hunter22 has 8 characters, so 8 come
    // back.
    QCOMPARE(typed.value("text").toString().size(), 8);
    QVERIFY(!m_client.text("secret").contains("hunter22"));

    m_client.type("notes", "first\nsecond");
    // In a multi-line field the line feed has to start a new line and must not be dropped.
    QCOMPARE(notes->toPlainText(), "first\nsecond");

    // Two separate refusals: a field that cannot be edited, and a widget that is no field at all.
    QCOMPARE(m_client.type("readOnly", "x").value("error").toString(), "readOnly is read-only");
    QCOMPARE(m_client.type("notAField", "x").value("error").toString(), "notAField is not a text field");
    qDeleteAll(QList<QWidget *>{field, secret, notes, readOnly, label});
}

void TestAutomationHook::textOfCommonWidgets()
{
    // None of these widgets is shown, so reading text must not require visibility.
    QLabel label("Label text", &m_window);
    label.setObjectName("label");
    QPushButton button("Button text", &m_window);
    button.setObjectName("labelledButton");
    QComboBox combo(&m_window);
    combo.setObjectName("combo");
    combo.addItems({"first", "second"});
    // The second entry is selected so that returning the first entry of the list would fail.
    combo.setCurrentIndex(1);
    QFrame frame(&m_window);
    frame.setObjectName("frame");

    QCOMPARE(m_client.text("label"), "Label text");
    QCOMPARE(m_client.text("labelledButton"), "Button text");
    QCOMPARE(m_client.text("combo"), "second");
    // The full answer is requested here because the error is what matters, and text() yields only
    // the string.
    const QJsonObject none = m_client.call({{"cmd", "text"}, {"name", "frame"}});
    QCOMPARE(none.value("error").toString(), "frame has no text");
}

void TestAutomationHook::waitFollowsVisibility()
{
    auto *late = named<QWidget>(&m_window, "late");
    late->hide();
    // The widget is the timer's context, so the timer cannot fire on it after it is deleted.
    QTimer::singleShot(300, late, &QWidget::show);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_client.wait("late", 5000).value("ok").toBool());
    // Slightly less than 300 ms is accepted because the clock starts after the timer. An answer
    // given before the widget appeared would come far sooner.
    QVERIFY(clock.elapsed() >= 250);

    late->hide();
    const QJsonObject timedOut = m_client.wait("late", 200);
    QCOMPARE(timedOut.value("ok").toBool(), false);
    // The time in the message is the one passed in, so the limit reached the server.
    QCOMPARE(timedOut.value("error").toString(), "late not visible after 200 ms");
    delete late;
}

void TestAutomationHook::grabWritesTheWindow()
{
    // A PNG, or an uncompressed BMP for a ".bmp" path (the benchmark's timed grabs).
    for (const auto &[name, format] : {std::pair{"window.png", "PNG"}, std::pair{"window.BMP", "BMP"}}) {
        const QString path = m_dir.filePath(QLatin1String(name));
        const QJsonObject answer = m_client.grab(path);
        // The server's own reason is printed when a grab fails.
        QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
        const QImage picture(path, format);
        // A picture that cannot be read has no size, so this comparison also proves that the file
        // was written and decodes.
        QCOMPARE(picture.size(), m_window.size());
    }

    // A relative path and a path into a folder that does not exist must both be reported as
    // failures, not answered ok with no picture written.
    QCOMPARE(m_client.grab("relative.png").value("ok").toBool(), false);
    QCOMPARE(m_client.grab(m_dir.filePath("missing-folder/window.png")).value("ok").toBool(), false);
}

void TestAutomationHook::treeReportsWhatAUserSees()
{
    QWidget page(&m_window);
    page.setObjectName("page");
    // The page starts at the window's origin, so the coordinates of its children are also window
    // coordinates.
    page.setGeometry(0, 0, 400, 300);
    auto *price = named<QLabel>(&page, "price");
    price->setText("Pay 12 now");
    price->setGeometry(10, 20, 150, 24);
    auto *cut = named<QLabel>(&page, "cut"); // half past the page's edge
    cut->setText("half out");
    // The label reaches x = 350 + 100 = 450 while the page ends at 400, so 50 of its 100 pixels
    // remain and the clip below is 50 wide.
    cut->setGeometry(350, 50, 100, 20);
    auto *under = named<QLabel>(&page, "under");
    under->setText("beneath");
    under->setGeometry(10, 220, 100, 20);
    auto *cover = named<QWidget>(&page, "cover");
    // Covers y 200 to 300 and with it the label at y 220 to 240, which therefore must not be
    // reported as on top.
    cover->setGeometry(0, 200, 400, 100);
    auto *strip = named<QScrollArea>(&page, "strip");
    strip->setGeometry(0, 100, 400, 60);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes ownership of its content, so the content is created without a parent.
    strip->setWidget(named<QWidget>(nullptr, "stripContent"));
    // Content 1000 wide in an area 400 wide leaves something to scroll to sideways.
    strip->widget()->resize(1000, 40);
    auto *gone = named<QLabel>(&page, "gone");
    gone->setGeometry(10, 400, 50, 20); // wholly outside the page
    // Shown only after its children exist, so they become visible together with it.
    page.show();
    cover->raise();

    const QJsonObject answer = m_client.call({{"cmd", "tree"}});
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    QCOMPARE(answer.value("window").toArray(), (QJsonArray{m_window.width(), m_window.height()}));
    // Entries that share a name replace one another here, so the checks below use names that occur
    // once.
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &value : answer.value("widgets").toArray())
        byName.insert(value["name"].toString(), value.toObject());
    QCOMPARE(byName["page"]["p"].toInt(), byName["window"]["i"].toInt());
    QCOMPARE(byName["price"]["rect"].toArray(), (QJsonArray{10, 20, 150, 24}));
    QCOMPARE(byName["price"]["kind"].toString(), "label");
    QCOMPARE(byName["price"]["text"].toString(), "Pay 12 now");
    QVERIFY(byName["price"]["font"][2].toInt() > 0);
    const QJsonArray textRect = byName["price"]["textRect"].toArray();
    // The label is 150 wide and its words are narrower, so a width strictly between 0 and 150
    // shows that the text was measured and not the label.
    QVERIFY(textRect[2].toInt() > 0 && textRect[2].toInt() < 150);
    QVERIFY(!byName["price"].contains("emoji"));
    QVERIFY(byName["price"]["top"].toBool());
    QCOMPARE(byName["cut"]["clip"].toArray(), (QJsonArray{350, 50, 50, 20}));
    QCOMPARE(byName["under"]["top"].toBool(), false);
    QVERIFY(byName["strip"]["sideways"].toBool());
    QVERIFY(!byName.contains("gone"));

    // Digits drawn by the colour emoji font are named by their positions.
    if (!QFontDatabase::families().contains("Noto Color Emoji"))
        QSKIP("the colour emoji font is not installed");
    price->setFont(QFont("Noto Color Emoji"));
    // The tree is requested again because the earlier answer describes the label with its old
    // font.
    const QJsonArray widgets = m_client.call({{"cmd", "tree"}}).value("widgets").toArray();
    const auto entry = std::find_if(widgets.begin(), widgets.end(), [](const QJsonValue &w) { return w["name"] == "price"; });
    QVERIFY(entry != widgets.end());
    // In "Pay 12 now" the digits are at positions 4 and 5. The spaces at 3 and 6 are listed too,
    // since the emoji font supplies them, while the letters come from another font.
    QCOMPARE(entry->toObject().value("emoji").toArray(), (QJsonArray{3, 4, 5, 6}));
}

void TestAutomationHook::resizeSetsTheWindowsSize()
{
    // The later slots share this window, so its size is put back at the end.
    const QSize before = m_window.size();
    const QJsonObject answer = m_client.call({{"cmd", "resize"}, {"width", 500}, {"height", 350}});
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    QCOMPARE(m_window.size(), QSize(500, 350));
    // A width of 0 is refused instead of being applied.
    QCOMPARE(m_client.call({{"cmd", "resize"}, {"width", 0}, {"height", 350}}).value("ok").toBool(), false);
    m_window.resize(before);
}

void TestAutomationHook::listNamesVisibleWidgets()
{
    // Three cases: named and shown, named but never shown, and shown without a name. Only the
    // first may be listed.
    QLabel shown(&m_window), hidden(&m_window), unnamed(&m_window);
    shown.setObjectName("shownLabel");
    hidden.setObjectName("hiddenLabel");
    shown.show();
    unnamed.show();

    const QStringList names = m_client.visibleNames();
    QVERIFY(names.contains("window"));
    QVERIFY(names.contains("shownLabel"));
    QVERIFY(!names.contains("hiddenLabel"));
    // An empty and a null QString compare equal, so this catches the nameless label in either
    // form.
    QVERIFY(!names.contains(QString()));
}

void TestAutomationHook::backRunsTheNavigatorsBackStep()
{
    // Declared before the navigator, so that it is destroyed after it. It fills the window and is
    // raised above anything else there.
    QWidget host(&m_window);
    host.setGeometry(m_window.rect());
    host.show();
    host.raise();
    Navigator navigator(&host);
    // The pages have no parent when they are pushed, leaving it to the navigator to place them in
    // the host.
    navigator.push(named<QWidget>(nullptr, "firstPage"));
    navigator.push(named<QWidget>(nullptr, "secondPage"));
    // Waiting, instead of checking at once, allows for a page change that is still under way when
    // push() returns.
    QVERIFY(m_client.wait("secondPage", 2000).value("ok").toBool());

    QVERIFY(m_client.back().value("ok").toBool());
    QVERIFY(m_client.waitHidden("secondPage", 2000));
    QVERIFY(m_client.isVisible("firstPage"));
    // The last page stays.
    QVERIFY(m_client.back().value("ok").toBool());
    QVERIFY(m_client.isVisible("firstPage"));
}

void TestAutomationHook::openRunsARegisteredScreen()
{
    QList<int> opened;
    // The handler reports success with an empty string and failure with the text that becomes the
    // answer's error.
    automation::registerScreen(QStringLiteral("someScreen"), [&opened](const QJsonObject &request) {
        // A missing or non-numeric id reads as 0 and is refused in the same way as an explicit 0.
        const int id = request.value(QStringLiteral("id")).toInt();
        if (id <= 0)
            return QStringLiteral("\"id\" missing");
        opened << id;
        return QString();
    });
    const auto open = [this](const QString &screen, int id) {
        return m_client.call({{QStringLiteral("cmd"), QStringLiteral("open")},
                              {QStringLiteral("screen"), screen},
                              {QStringLiteral("id"), id}});
    };
    QVERIFY(open(QStringLiteral("someScreen"), 11).value(QStringLiteral("ok")).toBool());
    QCOMPARE(opened, QList<int>{11});
    const QJsonObject refused = open(QStringLiteral("someScreen"), 0);
    QVERIFY(!refused.value(QStringLiteral("ok")).toBool());
    QCOMPARE(refused.value(QStringLiteral("error")).toString(), QStringLiteral("\"id\" missing"));
    const QJsonObject unknown = open(QStringLiteral("noSuchScreen"), 1);
    QVERIFY(!unknown.value(QStringLiteral("ok")).toBool());
    // The error has to name the unknown screen, so that a mistyped name can be recognised.
    QVERIFY(unknown.value(QStringLiteral("error")).toString().contains(QStringLiteral("noSuchScreen")));
    // Neither the refused request nor the unknown screen added an entry.
    QCOMPARE(opened, QList<int>{11});
}

void TestAutomationHook::protocolAnswersEveryLineInOrder()
{
    auto *late = named<QWidget>(&m_window, "lateAgain");
    late->hide();
    QTimer::singleShot(200, late, &QWidget::show);

    // Sent in one piece: a waiting command holds back the ones behind it.
    QLocalSocket raw;
    raw.connectToServer(m_socketPath);
    QVERIFY(raw.waitForConnected(2000));
    // Eight lines go out but seven answers are expected, because the blank fourth line gets none.
    // The array is valid JSON yet is refused like the broken line, since a command has to be an
    // object.
    raw.write("{\"cmd\":\"wait\",\"name\":\"lateAgain\",\"timeout\":3000}\n"
              "{\"cmd\":\"find\",\"name\":\"lateAgain\"}\n"
              "not json\n"
              "\n"
              "[1,2]\n"
              "{\"cmd\":\"explode\"}\n"
              "{\"cmd\":\"click\"}\n"
              "{\"cmd\":\"wait\"}\n");
    QList<QJsonObject> answers;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Several answers may arrive together and the last may be incomplete, so only whole
            // lines are taken.
            while (raw.canReadLine())
                answers << QJsonDocument::fromJson(raw.readLine()).object();
            return answers.size() >= 7;
        },
        5000));
    // In the order of the answers, with an empty string for the two commands that succeed.
    const QList<QString> errors = {
        QString(),
        QString(),
        "not a JSON object",
        "not a JSON object",
        "unknown command \"explode\"",
        "\"name\" missing",
        "\"name\" missing",
    };
    for (int i = 0; i < errors.size(); ++i) {
        QCOMPARE(answers[i].value("ok").toBool(), errors[i].isEmpty());
        QCOMPARE(answers[i].value("error").toString(), errors[i]);
    }
    // The widget appears only after 200 ms. Had the find overtaken the wait in front of it, it
    // would have been reported as not visible.
    QCOMPARE(answers[1].value("visible").toBool(), true);
    delete late;
}

// A request's "seq" comes back with its answer; the client passes over the answer of a request it
// stopped waiting for, which would otherwise answer every request after it.
void TestAutomationHook::lateAnswersAreNotTakenForTheNext()
{
    // A raw socket is needed to see the number, because the client removes it from the answers it
    // returns.
    QLocalSocket raw;
    raw.connectToServer(m_socketPath);
    QVERIFY(raw.waitForConnected(2000));
    raw.write("{\"cmd\":\"list\",\"seq\":7}\n");
    QVERIFY(QTest::qWaitFor([&] { return raw.canReadLine(); }, 5000));
    QCOMPARE(QJsonDocument::fromJson(raw.readLine()).object().value("seq").toInt(), 7);

    auto *late = named<QWidget>(&m_window, "lateThird");
    late->hide();
    // The server holds this wait for 300 ms but the client gives up after 50, so the real answer
    // arrives when nobody is waiting for it any more.
    const QJsonObject gaveUp = m_client.call({{"cmd", "wait"}, {"name", "lateThird"}, {"timeout", 300}}, 50);
    QCOMPARE(gaveUp.value("error").toString(), "no answer in time");
    // This request queues behind the unfinished wait, so the first answer to arrive is the wait's
    // failure. Taking it for this one would make ok false.
    const QJsonObject found = m_client.find("lateThird");
    QVERIFY2(found.value("ok").toBool(), qPrintable(found.value("error").toString()));
    QCOMPARE(found.value("visible").toBool(), false);
    QVERIFY(!found.contains("seq"));
    delete late;
}

// Creates the QApplication that widgets require before the test object and its window member are
// constructed.
QTEST_MAIN(TestAutomationHook)
#include "test_automation_hook.moc"
