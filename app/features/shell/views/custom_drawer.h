#pragma once

#include "config/themes.h"
#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <functional>

class DashboardController;
class NetworkImageWidget;
class QLabel;
class QVBoxLayout;
class StyledLabel;

// One row of the side drawer: a card holding the icon in the theme's primary colour, the title
// and, at the end, a forward arrow.
class DrawerListItem : public QAbstractButton {
    Q_OBJECT
public:
    // Draws the row's icon for a theme.
    using IconPainter = std::function<QIcon(const Theme &theme)>;

    DrawerListItem(IconPainter icon, const QString &title, bool showArrow = true, QWidget *parent = nullptr);
    // A row whose icon is the SVG asset in the primary colour, with the forward arrow.
    static DrawerListItem *withAsset(const QString &icon, const QString &title);

    QString title() const;
    bool hasArrow() const { return m_arrow != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    IconPainter m_iconPainter;
    QLabel *m_icon;
    StyledLabel *m_title;
    QLabel *m_arrow = nullptr;
};

// The signed-in student's picture in a white circle: an asset while the profile loads or when it
// has none, else the network picture with a small spinner while it loads.
class ProfileAvatar : public QWidget {
    Q_OBJECT
public:
    explicit ProfileAvatar(QWidget *parent = nullptr);

    void showAsset(const QString &assetName);
    void showUrl(const QString &url);
    // The asset shown, or empty while a network picture is shown.
    QString asset() const { return m_asset; }
    NetworkImageWidget *networkImage() const { return m_network; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    QPixmap m_assetPixmap;
    NetworkImageWidget *m_network;
};

// The side drawer of the navigation shell. Its layout follows the signed-in flag that it reads
// when it is built; it is built again when that flag, the translations or the theme change.
class CustomDrawer : public QWidget {
    Q_OBJECT
public:
    explicit CustomDrawer(QWidget *parent = nullptr);

    bool showsSignedInLayout() const { return m_signedIn; }

private:
    void build();
    void buildSignedIn(QVBoxLayout *rows);
    void buildGuest(QVBoxLayout *rows);
    void renderProfile();
    QWidget *backButton();
    QWidget *themeRow(bool showArrow);
    QWidget *settingsRow();
    StyledLabel *titleLabel(const QString &text, const QString &objectName);

    DashboardController *m_dashboard;
    QWidget *m_content = nullptr;
    ProfileAvatar *m_avatar = nullptr;
    StyledLabel *m_name = nullptr;
    bool m_signedIn = false;
};
