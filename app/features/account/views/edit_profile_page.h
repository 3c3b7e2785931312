#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CustomTextField;
class EditProfileController;
class LoadingSwitch;
class NetworkImageWidget;
class QLabel;
class QPushButton;

// The signed-in student's profile form: picture, name, e-mail and phone. Each opening registers
// a fresh EditProfileController, which goes again when the screen closes.
class EditProfile : public QWidget {
    Q_OBJECT
public:
    explicit EditProfile(QWidget *parent = nullptr);

    // Asks the student for one file with one of the extensions; nothing when cancelled.
    using FilePicker = std::function<std::optional<QString>(QWidget *parent, const QStringList &extensions)>;
    // Tests put their own picker in place of the platform's dialog; an empty one restores it.
    static void setFilePicker(FilePicker picker);

    // Null once another edit-profile screen has taken over.
    EditProfileController *controller() const;
    bool isShowingIndicator() const;
    NetworkImageWidget *networkPicture() const { return m_networkPicture; }
    // The picked file as shown; hidden while none is picked.
    QLabel *pickedPicture() const { return m_pickedPicture; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *emailField() const { return m_email; }
    CustomTextField *phoneField() const { return m_phone; }
    QPushButton *chooseImageButton() const { return m_chooseImage; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();

    QPointer<EditProfileController> m_controller;
    LoadingSwitch *m_body;
    NetworkImageWidget *m_networkPicture;
    QWidget *m_shimmer;
    QLabel *m_pickedPicture;
    CustomTextField *m_name;
    CustomTextField *m_email;
    CustomTextField *m_phone;
    QPushButton *m_chooseImage;
    QPushButton *m_update;
    QPushButton *m_cancel;
};
