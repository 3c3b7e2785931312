// The shared pieces that give clickable widgets their keyboard path and hover look, and the
// colour emoji of backend texts.

#include "widget_test_env.h"

#include "config/themes.h"
#include "ui/kit/form_keys.h"
#include "ui/kit/link_button.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/tap_feedback.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Clickable widgets of each kind, with what counts their activations.
struct Clickable {
    // Not owned here: Stage puts the widget into its window, which deletes it.
    QAbstractButton *widget;
    // Shared with the callback that adds to it, so the number can be read for as long as either
    // side holds it.
    std::shared_ptr<int> activations;
};

using Maker = std::function<Clickable()>;

// The lambda keeps its own reference to the number, so the count outlives this function. The
// button is also the context object, which ends the connection when the button is deleted.
Clickable counted(QAbstractButton *button)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(button, &QAbstractButton::clicked, button, [count] { ++*count; });
    return {button, count};
}

// Holds functions, not widgets, because the window of a Stage deletes the widget it was given and
// each data row needs a fresh one. The rows store an index into this list, so the order must be
// the same when the data is filled in and when the test runs; the static list is built once.
const QList<std::pair<QString, Maker>> &makers()
{
    static const QList<std::pair<QString, Maker>> list{
        // A row of the settings kind: flat, styled, with no hover or focus look of its own.
        {u"styled push button"_s,
         [] {
             auto *row = new QPushButton(u"Privacy Policy"_s);
             row->setFlat(true);
             row->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
             return counted(row);
         }},
        {u"app bar icon button"_s,
         [] {
             auto *button = new QToolButton;
             button->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
             return counted(button);
         }},
        {u"course card"_s,
         [] {
             // The card takes its callback in the constructor, so the count hangs on that callback
             // and not on clicked(): the test sees whether the card's own action ran.
             auto count = std::make_shared<int>(0);
             auto *card = new SingleItemCardWidget(true, QString(), u"Python"_s, u"Sara"_s,
                                                   [count] { ++*count; }, 10, 0);
             card->setFixedHeight(220);
             return Clickable{card, count};
         }},
        {u"link"_s, [] { return counted(new LinkButton(u"Register now"_s)); }},
    };
    return list;
}

// A window holding a field and then the widget, the field focused.
struct Stage {
    QWidget window;
    QLineEdit *field = new QLineEdit;

    // Takes ownership of widget, since adding it to the layout makes it a child of window. The
    // field goes in first, so one Tab from it should reach widget or, when widget is a plain
    // holder, the first child in it that accepts Tab.
    explicit Stage(QWidget *widget)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(widget);
        window.resize(400, 400);
        window.show();
        // QApplication::focusWidget() reports focus in the active window, so the window is
        // activated and waited for before the field is focused.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills in
// the rows for the slot whose name it extends.
class TestKeyboardAndHover : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widget_test::prepare(m_dir); }

    void tabReachesAndKeysActivate_data();
    void tabReachesAndKeysActivate();
    void clickFocusShowsNoRing();
    void hoverTintsAndUnderlinesLinks();
    void longLinkWrapsInANarrowColumn();
    void enterSubmitsTheForm();
    void ctrlEnterSubmitsMultiLineFields();
    void emojiComeFromTheColourFont_data();
    void emojiComeFromTheColourFont();
    void textNeverComesFromTheEmojiFont_data();
    void textNeverComesFromTheEmojiFont();

private:
    // Lives as long as the test object, so the directory given to prepare() stays in place for all
    // the tests and is removed at the end.
    QTemporaryDir m_dir;
};

// Crosses the 4 makers with 3 keys, which gives 12 rows. Key and modifiers travel as int and are
// cast back to their Qt types in the test.
void TestKeyboardAndHover::tabReachesAndKeysActivate_data()
{
    QTest::addColumn<int>("maker");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (int i = 0; i < makers().size(); ++i) {
        const QByteArray name = makers().at(i).first.toUtf8();
        QTest::newRow(name + ", Enter") << i << int(Qt::Key_Return) << int(Qt::NoModifier);
        // A keypad Enter arrives with KeypadModifier set, so a handler that accepts Enter only
        // with no modifier at all would fail this row.
        QTest::newRow(name + ", keypad Enter") << i << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow(name + ", Space") << i << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
}

void TestKeyboardAndHover::tabReachesAndKeysActivate()
{
    QFETCH(int, maker);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const Clickable clickable = makers().at(maker).second();
    Stage stage(clickable.widget);

    // The key goes to the field, so the widget is focused by Tab itself. Calling setFocus() on it
    // would not show that it can be reached, nor give the reason the focus look depends on.
    QTest::keyClick(stage.field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), clickable.widget);
    TapFeedback *feedback = TapFeedback::of(clickable.widget);
    QVERIFY(feedback);
    QVERIFY(feedback->showsFocus());
    QCOMPARE(clickable.widget->cursor().shape(), Qt::PointingHandCursor);

    QTest::keyClick(clickable.widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Waits, so that an activation delivered later by the event loop still counts.
    QTRY_COMPARE(*clickable.activations, 1);
    // Enter with Shift or Ctrl is left to the form around it.
    if (key != Qt::Key_Space) {
        // Shift replaces the row's own modifiers here. The count is compared only after 200 ms,
        // since a late activation would slip past an immediate check.
        QTest::keyClick(clickable.widget, Qt::Key(key), Qt::ShiftModifier);
        QTest::qWait(200);
        QCOMPARE(*clickable.activations, 1);
    }
}

// The button ends up focused both times, first by the mouse and then by Tab. Only the reason for
// the focus differs, and the ring must follow it.
void TestKeyboardAndHover::clickFocusShowsNoRing()
{
    auto *button = new QPushButton(u"Update"_s);
    Stage stage(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(!TapFeedback::of(button)->showsFocus());
    // Takes the focus away from the button, so that the next Tab gives it back with a new reason.
    stage.field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(stage.field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(TapFeedback::of(button)->showsFocus());
    // Leaving the window and coming back keeps the look the focus had.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // Sent straight to the button, the two events leave the real focus where it is. Their reason
    // says that only the window changed, so the ring from the last Tab is expected to be there
    // still.
    QApplication::sendEvent(button, &out);
    QApplication::sendEvent(button, &in);
    QVERIFY(TapFeedback::of(button)->showsFocus());
}

void TestKeyboardAndHover::hoverTintsAndUnderlinesLinks()
{
    auto *holder = new QWidget;
    auto *row = new QVBoxLayout(holder);
    auto *button = new QPushButton(u"Update"_s);
    auto *link = new LinkButton(u"Register now"_s);
    row->addWidget(button);
    row->addWidget(link);
    Stage stage(holder);
    // Compared with the current theme, so the check holds in whichever mode the test starts.
    QCOMPARE(link->label()->palette().color(QPalette::WindowText), Themes::current().primaryColor);

    // The reference picture, taken before the pointer is moved to the button. Whole pictures are
    // compared below, so the test asks for a visible change without fixing its colour.
    const QImage plain = button->grab().toImage();
    QTest::mouseMove(button);
    QTRY_VERIFY(TapFeedback::of(button)->showsHover());
    QVERIFY(button->grab().toImage() != plain);
    QVERIFY(!link->label()->font().underline());

    QTest::mouseMove(link);
    QTRY_VERIFY(link->label()->font().underline());
    // The hover look must leave the button as the pointer does, not just appear on the link.
    QVERIFY(!TapFeedback::of(button)->showsHover());
    // A link shows the pointer by its underline alone, and keeps it through a theme change.
    Themes::apply(ThemeMode::Dark);
    QVERIFY(link->label()->font().underline());
    QCOMPARE(link->label()->palette().color(QPalette::WindowText), Themes::dark().primaryColor);
    // The mode outlasts this test, so dark is not left behind for the tests that follow.
    Themes::apply(ThemeMode::Light);
    QTest::mouseMove(stage.field);
    QTRY_VERIFY(!link->label()->font().underline());
}

void TestKeyboardAndHover::longLinkWrapsInANarrowColumn()
{
    // Centred as in the sign-in form: as wide as its text, but wrapped where the column is narrower.
    auto *column = new QWidget;
    column->setFixedWidth(220);
    auto *layout = new QVBoxLayout(column);
    auto *link = new LinkButton(u"ليس لديك حساب؟ سجل الآن للوصول إلى جميع الدورات"_s);
    // With an alignment the layout no longer stretches the link across the column, so its width
    // depends on the size the link itself asks for.
    layout->addWidget(link, 0, Qt::AlignHCenter);
    layout->addStretch();
    Stage stage(column);
    QTRY_VERIFY(link->width() <= 220);
    // Two line heights show that the text wrapped: at 20 px a line, the label must be at least 40
    // px high. The last check compares it with the height needed at its final width, so that no
    // wrapped line is cut off.
    const int lineHeight = QFontMetrics(link->label()->font()).height();
    QVERIFY2(link->label()->height() >= 2 * lineHeight, qPrintable(QString::number(link->label()->height())));
    QVERIFY(link->label()->height() >= link->label()->heightForWidth(link->label()->width()));
}

// One field lies outside the form widget and the other inside it, yet both are tied to the same
// button. Counting the button's clicks shows that Enter goes through the button and not around it.
void TestKeyboardAndHover::enterSubmitsTheForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *second = new QLineEdit;
    auto *submit = new QPushButton(u"Send"_s);
    column->addWidget(second);
    column->addWidget(submit);
    Stage stage(form);
    int sent = 0;
    QObject::connect(submit, &QPushButton::clicked, submit, [&sent] { ++sent; });
    submitOnEnter(stage.field, submit);
    submitOnEnter(second, submit);

    QTest::keyClick(stage.field, Qt::Key_Return);
    QCOMPARE(sent, 1);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(sent, 2);
    // A request in flight or a hidden button: Enter does nothing.
    submit->setEnabled(false);
    QTest::keyClick(second, Qt::Key_Return);
    // Enabled again before it is hidden, so that being hidden is the only thing that can stop the
    // second press.
    submit->setEnabled(true);
    submit->hide();
    QTest::keyClick(second, Qt::Key_Return);
    // One check covers both presses: a click from either would have made the count 3.
    QCOMPARE(sent, 2);
}

void TestKeyboardAndHover::ctrlEnterSubmitsMultiLineFields()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *review = new QPlainTextEdit;
    auto *send = new QPushButton(u"Submit Review"_s);
    column->addWidget(review);
    column->addWidget(send);
    Stage stage(form);
    int sent = 0;
    submitOnCtrlEnter(review, [&sent] { ++sent; });

    // The keys are sent to the editor directly, but the Tab at the end moves the focus on from
    // wherever it is, so the editor must have it.
    review->setFocus();
    QTest::keyClicks(review, u"Good"_s);
    QTest::keyClick(review, Qt::Key_Return);
    QTest::keyClicks(review, u"course"_s);
    QCOMPARE(review->toPlainText(), u"Good\ncourse"_s);
    QCOMPARE(sent, 0);
    QTest::keyClick(review, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(sent, 1);
    // The shortcut must be swallowed: if the editor also handled it, the text could gain a line
    // break.
    QCOMPARE(review->toPlainText(), u"Good\ncourse"_s);
    // Tab leaves the field for the button instead of typing a tab.
    QTest::keyClick(review, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), send);
    QCOMPARE(review->toPlainText(), u"Good\ncourse"_s);
}

void TestKeyboardAndHover::emojiComeFromTheColourFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("graduation cap") << u"🎓"_s;
    // Drawn in two pieces, or black and white, when another font takes one of their parts.
    QTest::newRow("red heart with presentation selector") << u"❤️"_s;
    // The thumb and the flag are each two code points, or four UTF-16 units, and must still come
    // out as a single glyph.
    QTest::newRow("thumb with skin tone") << u"👍🏽"_s;
    QTest::newRow("flag") << u"🇩🇿"_s;
}

// Lays the emoji out between Latin words, so that the text font is in use on both sides and has
// its chance to claim parts of the sequence. Every glyph in the emoji's range must then come from
// the colour font or be empty.
void TestKeyboardAndHover::emojiComeFromTheColourFont()
{
    QFETCH(QString, text);
    if (!QFontDatabase::hasFamily(u"Noto Color Emoji"_s))
        QSKIP("the colour emoji font is not installed (scripts/setup.sh installs it)");
    const Theme &theme = Themes::light();
    for (const QFont &font : {theme.titleMedium.font(), theme.titleLarge.font(), QFont(u"Cairo"_s)}) {
        QTextLayout layout(u"Learn "_s + text + u" Python"_s, font);
        layout.beginLayout();
        // No width is set, so this one line takes in the whole text.
        layout.createLine();
        layout.endLayout();
        int emojiGlyphs = 0;
        // "Learn " is 6 units long, so the emoji starts at 6. Its length is counted in UTF-16
        // units too: 2 for the cap, 4 for the thumb with its skin tone.
        for (const QGlyphRun &run : layout.glyphRuns(6, int(text.size()))) {
            const bool colour = run.rawFont().familyName().compare(u"Noto Color Emoji"_s, Qt::CaseInsensitive) == 0;
            for (quint32 glyph : run.glyphIndexes()) {
                if (colour)
                    ++emojiGlyphs;
                else // a selector may map to an empty glyph of the text font; nothing visible
                    QVERIFY2(run.rawFont().boundingRect(glyph).width() == 0,
                             qPrintable(font.family() + u": drawn by "_s + run.rawFont().familyName()));
            }
        }
        // One picture for the whole sequence.
        QCOMPARE(emojiGlyphs, 1);
    }
}

void TestKeyboardAndHover::textNeverComesFromTheEmojiFont_data()
{
    QTest::addColumn<QFont>("font");
    const Theme &theme = Themes::light();
    // The families the screens ask for: the application's default (an alias that fontconfig
    // resolves), the themes' roles, the bundled and system families and the generic monospace.
    const QList<std::pair<const char *, QFont>> fonts{
        {"application default", QGuiApplication::font()},
        {"title medium (AvenirNext)", theme.titleMedium.font()},
        {"title large (default family)", theme.titleLarge.font()},
        {"Montserrat", QFont(app_fonts::montserrat)},
        {"Cairo", QFont(app_fonts::cairo)},
        {"Roboto", QFont(app_fonts::roboto)},
        {"Nunito Sans", QFont(u"Nunito Sans"_s)},
        {"monospace", QFont(u"monospace"_s)},
    };
    // Each of the 8 fonts is tried in regular and in bold, 16 rows in all, because a bold request
    // may be resolved to a different font.
    for (const auto &[name, font] : fonts) {
        QFont bold = font;
        bold.setBold(true);
        QTest::newRow(name) << font;
        QTest::newRow(QByteArray(name) + " bold") << bold;
    }
}

// Emoji fonts also carry glyphs for digits, # and *, from which keycap emoji are built, so a wrong
// fallback order can draw plain numbers with them. Each text is laid out and every character that
// the emoji font drew is collected and checked.
void TestKeyboardAndHover::textNeverComesFromTheEmojiFont()
{
    QFETCH(QFont, font);
    if (!QFontDatabase::hasFamily(u"Noto Color Emoji"_s))
        QSKIP("the colour emoji font is not installed (scripts/setup.sh installs it)");
    // What the screens show: a quiz option about tags, amounts, titles, card numbers, clocks;
    // the emoji among them still come from the colour font.
    for (const QString &text : {u"<h1> and <h6>"_s, u"71.1 \u062F\u062C"_s, u"Amount to checkout"_s,
                                u"4242 4242 4242 4242"_s, u"#3 * 2 = 6"_s, u"12:05 / 62:05"_s,
                                u"Learn 🎓 Python 3 ❤️ 👍🏽"_s}) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // The characters whose glyphs the emoji font draws.
        QString fromEmoji;
        // Steps by whole characters, since half a surrogate pair has no glyph of its own. In the
        // last text the cap is at 6 and takes 2 units, so the next step starts at 8.
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
            for (const QGlyphRun &run : layout.glyphRuns(int(at), int(length))) {
                if (run.rawFont().familyName().compare(u"Noto Color Emoji"_s, Qt::CaseInsensitive) == 0 &&
                    !run.glyphIndexes().isEmpty())
                    fromEmoji += text.mid(at, length);
            }
            at += length;
        }
        // Goes through single UTF-16 units: both halves of a surrogate pair are far above 0x7f and
        // pass, while "3" (0x33) or a space fails. isDigit() also catches digits outside ASCII.
        for (const QChar c : std::as_const(fromEmoji))
            QVERIFY2(c.unicode() > 0x7f && !c.isDigit(),
                     qPrintable(u"\"%1\" in %2: \"%3\" from the emoji font"_s.arg(text, font.family(), fromEmoji)));
        // The opposite mistake: keeping the emoji font away from the text must not cost the cap
        // its colour.
        if (text.contains(u"🎓"_s))
            QVERIFY2(fromEmoji.contains(u"🎓"_s), qPrintable(font.family() + u": the cap is not in colour"_s));
    }
}

QTEST_MAIN(TestKeyboardAndHover)
#include "test_keyboard_and_hover.moc"
