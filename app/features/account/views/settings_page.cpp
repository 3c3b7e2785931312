#include "features/account/views/settings_page.h"

#include "core/async/while_alive.h"
#include "core/i18n/translations.h"
#include "config/app_config.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "features/account/controllers/edit_profile_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "core/storage/key_value_store.h"
#include "ui/navigator.h"
#include "engine/service.h"
#include "engine/services/url_launcher.h"
#include "ui/kit/text_binding.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/icon_pixmaps.h"
#include "ui/kit/reading_combo_box.h"
#include "ui/kit/shell_actions.h"
#include "features/account/views/account_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar globeGlyph(0xf0ac);
constexpr QChar keyGlyph(0xf084);
constexpr QChar warningGlyph(0xf071);
const QColor deletionRed = QColor::fromRgba(0xfff44336);

// A row of the page: its icon, then its title, from the start edge. The style sheet's
// text-align would place the icon at the start edge but the text from an absolute side, so that
// under Arabic the title sat across the row from its icon; the row draws both itself.
class SettingsRow : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option); // the panel and the focus mark
        const QRect inner = contentsRect().adjusted(padding, 0, -padding, 0);
        const QRect iconPlace(inner.left(), inner.top() + (inner.height() - iconSize().height()) / 2,
                              iconSize().width(), iconSize().height());
        icon().paint(&painter, QStyle::visualRect(layoutDirection(), inner, iconPlace));
        const QRect textPlace = inner.adjusted(iconSize().width() + spacing, 0, 0, 0);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QStyle::visualRect(layoutDirection(), inner, textPlace),
                         int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
                         text());
    }

private:
    static constexpr int padding = 16;
    static constexpr int spacing = 4;
};

QPushButton *settingsRow(QChar glyph, const QString &titleKey, const QString &objectName)
{
    auto *row = new SettingsRow(i18n::translated(titleKey));
    row->setObjectName(objectName);
    row->setCursor(Qt::PointingHandCursor);
    row->setFlat(true);
    row->setIconSize(QSize(22, 22));
    const auto restyle = [row, glyph] {
        const Theme &theme = Themes::current();
        row->setIcon(icon_pixmaps::glyph(glyph, 22, theme.iconColor));
        row->setFont(theme.titleMedium.font());
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 14px 16px; border: none;"
                                          " background: transparent; color: %1; }")
                               .arg(theme.colorOf(theme.titleMedium).name(QColor::HexArgb)));
    };
    restyle();
    observe(row, {&Themes::mode()}, restyle);
    return row;
}

// The index of the entry that is the same language as chosen, or -1.
int indexOf(const QList<Language> &languages, const Language &chosen)
{
    for (qsizetype i = 0; i < languages.size(); ++i) {
        const Language &language = languages.at(i);
        if (language.id == chosen.id && language.code == chosen.code && language.native == chosen.native)
            return int(i);
    }
    return -1;
}

// The language sheet takes 40 % of the window's height.
class LanguageSheet : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), heightForWidth(0)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override
    {
        const int windowHeight = parentWidget() ? parentWidget()->height() : 600;
        return windowHeight * 2 / 5;
    }
};

} // namespace

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
    , editProfileController(obtainController<EditProfileController>(Locator::Scope::page(this)))
    , box(KeyValueStore::defaultStore())
{
    setObjectName(u"settingsPage"_s);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));

    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 8, 0, 8);
    rows->setSpacing(0);
    if (editProfileController->dashboardController->loggedIn()) {
        m_languageRow = settingsRow(globeGlyph, u"Language"_s, u"languageRow"_s);
        connect(m_languageRow, &QPushButton::clicked, this, &SettingsPage::openLanguageSheet);
        rows->addWidget(m_languageRow);
    }
    m_privacyRow = settingsRow(keyGlyph, u"Privacy Policy"_s, u"privacyRow"_s);
    connect(m_privacyRow, &QPushButton::clicked, this, &SettingsPage::_launchUrl);
    rows->addWidget(m_privacyRow);
    m_deleteRow = settingsRow(warningGlyph, u"Delete account"_s, u"deleteAccountRow"_s);
    connect(m_deleteRow, &QPushButton::clicked, this, &SettingsPage::_deleteAccountDialog);
    rows->addWidget(m_deleteRow);
    rows->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);

    // What the page depends on: the list is fetched again when the theme or the language changes.
    SiteController *site = app_config::stctrl();
    observe(this, {&Themes::mode(), &site->uiLocale}, [this] { loadLanguages(); });
    loadLanguages();
}

EditProfileController *SettingsPage::deletionController()
{
    // The edit-profile screen may have let the first one go.
    if (!editProfileController)
        editProfileController = obtainController<EditProfileController>(Locator::Scope::page(this));
    return editProfileController;
}

QCoro::Task<> SettingsPage::loadLanguages()
{
    SiteController *site = app_config::stctrl();
    const Result<LanguageList> answer = co_await site->getAllLanugages();
    if (answer.isError())
        qWarning("Languages: %s", qPrintable(answer.message()));
    const QList<Language> languages =
        answer ? answer->languages.value_or(QList<Language>()) : QList<Language>();
    site->languages.set(languages);
    for (const Language &language : languages) {
        if (language.code == site->langCode()) {
            site->selectedLanguage.set(language);
            break;
        }
    }
}

void SettingsPage::openLanguageSheet()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    SiteController *site = app_config::stctrl();

    auto *sheet = new LanguageSheet;
    sheet->setObjectName(u"languageSheet"_s);
    sheet->setAutoFillBackground(true);
    auto *rows = new QVBoxLayout(sheet);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(16);
    rows->addWidget(account_widgets::roleLabel(i18n::translated(u"Change Language"_s), &Theme::titleSmall));

    auto *picker = new ReadingComboBox;
    picker->setObjectName(u"languagePicker"_s);
    picker->setMinimumHeight(44);
    picker->setStyleSheet(
        u"QComboBox { background: rgba(158, 158, 158, 51); border: none; border-radius: 5px;"
        " padding: 0 12px; }"_s);
    rows->addWidget(picker);
    const auto fill = [picker, site] {
        const QSignalBlocker quiet(picker);
        picker->clear();
        for (const Language &language : site->languages())
            picker->addItem(language.native.value_or(language.code.value_or(QString())));
        picker->setCurrentIndex(indexOf(site->languages(), site->selectedLanguage()));
    };
    fill();
    observe(picker, {&site->languages, &site->selectedLanguage}, fill);
    connect(picker, &QComboBox::activated, picker, [site](int index) {
        const QList<Language> &languages = site->languages();
        site->selectedLanguage.set(index >= 0 && index < languages.size() ? languages.at(index) : Language());
    });

    auto *confirm =
        account_widgets::filledButton(i18n::translated(u"Confirm"_s), u"confirmLanguageButton"_s, QColor(), 4);
    confirm->setFont(Themes::current().titleSmall.font());
    connect(confirm, &QPushButton::clicked, this, [this] { confirmLanguage(); });
    rows->addWidget(confirm);
    rows->addStretch();

    m_sheet = sheet;
    navigator->showBottomSheet(sheet);
}

QCoro::Task<> SettingsPage::confirmLanguage()
{
    if (m_confirming)
        co_return;
    m_confirming = true;
    SiteController *site = app_config::stctrl();
    const Result<> changed = co_await async::whileAlive(
        this, site->setLanguage(site->selectedLanguage().code.value_or(QString())));
    m_confirming = false;
    // Only a request that got no answer keeps the sheet: any answer ends in a restart.
    if (changed.isError()) {
        qWarning("Language change: %s", qPrintable(changed.message()));
        co_return;
    }
    if (Navigator *navigator = Navigator::instance(); navigator && m_sheet)
        navigator->closeModal(m_sheet);
    if (shellActions().restartApp)
        shellActions().restartApp();
}

void SettingsPage::_launchUrl()
{
    const QUrl address(app_config::rootUrl());
    const auto couldNotLaunch = [address] {
        qWarning("Could not launch %s", qPrintable(address.toString()));
    };
    const std::shared_ptr<engine::UrlLauncher> launcher = engine::service<engine::UrlLauncher>();
    if (!launcher) {
        couldNotLaunch();
        return;
    }
    launcher->launch(address, [couldNotLaunch](bool opened) {
        if (!opened)
            couldNotLaunch();
    });
}

void SettingsPage::_deleteAccountDialog()
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    EditProfileController *controller = deletionController();
    const Theme &theme = Themes::current();

    auto *dialog = new QFrame;
    dialog->setObjectName(u"deleteAccountDialog"_s);
    dialog->setFixedWidth(280);
    dialog->setStyleSheet(u"QFrame#deleteAccountDialog { background: %1; border-radius: 14px; }"_s.arg(
        (theme.isDark() ? QColor::fromRgba(0xff2c2c2e) : QColor::fromRgba(0xfff2f2f7)).name()));
    auto *rows = new QVBoxLayout(dialog);
    rows->setContentsMargins(16, 18, 16, 0);
    rows->setSpacing(8);

    auto *title = new StyledLabel(i18n::translated(u"Deleting your account is permanent"_s), [](const Theme &t) {
        TextRole role = t.titleMedium;
        role.weight = 700;
        return TextStyle{role.font(), deletionRed};
    });
    title->setAlignment(Qt::AlignCenter);
    rows->addWidget(title);
    for (const QString &text : {i18n::translated(u"Are you sure you want to delete your account"_s) + u'?',
                                i18n::translated(u"Enter your password"_s)}) {
        auto *label = account_widgets::roleLabel(text, &Theme::titleSmall);
        label->setAlignment(Qt::AlignCenter);
        rows->addWidget(label);
    }
    auto *password = new QLineEdit;
    password->setObjectName(u"deletePasswordField"_s);
    password->setEchoMode(QLineEdit::Password);
    password->setMinimumHeight(34);
    password->setStyleSheet(
        u"QLineEdit { lineedit-password-character: 8226; background: %1; border: 1px solid"
        " rgba(142, 153, 183, 102); border-radius: 5px; padding: 0 8px; }"_s.arg(
            theme.canvasColor.name(QColor::HexArgb)));
    bindText(password, controller->deletePasswordController);
    rows->addWidget(password);
    rows->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    auto *cancel = new QPushButton(i18n::translated(u"Cancel"_s));
    cancel->setObjectName(u"cancelDeletionButton"_s);
    auto *submit = new QPushButton(i18n::translated(u"Submit"_s));
    submit->setObjectName(u"submitDeletionButton"_s);
    for (QPushButton *button : {cancel, submit}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(44);
        button->setStyleSheet(
            u"QPushButton { color: #007aff; border: none; border-top: 1px solid rgba(128, 128,"
            " 128, 80); background: transparent; font-size: 16px; }"_s);
        buttons->addWidget(button, 1);
    }
    rows->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (Navigator *navigator = Navigator::instance())
            navigator->closeModal(dialog);
    });
    connect(submit, &QPushButton::clicked, this, [this, password] { submitDeletion(password); });

    m_dialog = dialog;
    ModalOptions options;
    options.barrierDismissible = true;
    navigator->showDialog(dialog, options);
}

QCoro::Task<> SettingsPage::submitDeletion(QLineEdit *typed)
{
    if (m_deleting || typed->text().isEmpty())
        co_return;
    m_deleting = true;
    EditProfileController *controller = deletionController();
    controller->deletePasswordController.set(typed->text());
    const bool deleted = co_await async::whileAlive(this, controller->deleteAccount());
    m_deleting = false;
    if (!deleted)
        co_return;
    if (Navigator *navigator = Navigator::instance(); navigator && m_dialog)
        navigator->closeModal(m_dialog);
    forgetDeletedAccount();
    account_widgets::closePage(this);
}

void SettingsPage::forgetDeletedAccount()
{
    // The shell turns to the guest's tabs at once rather than at the next tab switch.
    DashboardController *dashboard = obtainController<DashboardController>();
    dashboard->forgetDeletedAccount();
    dashboard->checkToken();
}
