#pragma once

#include "features/account/controllers/edit_profile_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class KeyValueStore;
class QComboBox;
class QLineEdit;
class QPushButton;

// The language (for a signed-in student), the privacy page and the deletion of the account.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // The controller the deletion runs on; kept even after the edit-profile screen has let it go.
    QPointer<EditProfileController> editProfileController;
    KeyValueStore &box;

    // Null when the row is not shown.
    QPushButton *languageRow() const { return m_languageRow; }
    QPushButton *privacyRow() const { return m_privacyRow; }
    QPushButton *deleteAccountRow() const { return m_deleteRow; }

    // The open language sheet and deletion dialog, or null.
    QWidget *languageSheet() const { return m_sheet; }
    QWidget *deleteAccountDialog() const { return m_dialog; }

    // Opens the backend's root address in the system browser.
    void _launchUrl();
    void _deleteAccountDialog();
    void openLanguageSheet();

private:
    QCoro::Task<> loadLanguages();
    QCoro::Task<> confirmLanguage();
    QCoro::Task<> submitDeletion(QLineEdit *password);
    void forgetDeletedAccount();
    EditProfileController *deletionController();

    QPushButton *m_languageRow = nullptr;
    QPushButton *m_privacyRow = nullptr;
    QPushButton *m_deleteRow = nullptr;
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_dialog;
    bool m_confirming = false;
    bool m_deleting = false;
};
