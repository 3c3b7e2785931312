#pragma once

// The player's settings sheets: the first level with a quality row and a speed row, and the two
// choice sheets they open. They keep no state: they show what the player gives them and report a
// choice through its callbacks.

#include "features/learning/platform/stream_lookup.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

// One row of a sheet: an optional icon, a label and a value at its end. Focusable; Enter, Return
// and Space choose it.
class SheetRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { None, Quality, Speed };

    SheetRow(Icon icon, int iconSize, const QString &label, const QString &value, QColor highlight,
             QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    // The background of the current choice; invalid for the other rows.
    QColor highlight() const { return m_highlight; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Icon m_icon;
    int m_iconSize;
    QString m_label;
    QString m_value;
    QColor m_highlight;
    bool m_hovered = false;
};

// The base of the three sheets: a white scrolling column of rows.
class PlayerSheet : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSheet(QWidget *parent = nullptr);

    QList<SheetRow *> rows() const { return m_rows; }
    QSize sizeHint() const override;

protected:
    void addRow(SheetRow *row);
    // Closes this sheet (it is deleted later).
    void close();
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_column;
    QList<SheetRow *> m_rows;
};

class QualitySelectionSheet : public PlayerSheet {
    Q_OBJECT
public:
    QualitySelectionSheet(const QList<VideoOnlyStream> &videoQualities,
                          std::function<void(const VideoOnlyStream &)> onQualityChanged,
                          const std::optional<VideoOnlyStream> &currentQuality, QWidget *parent = nullptr);
};

class SpeedSelectionSheet : public PlayerSheet {
    Q_OBJECT
public:
    SpeedSelectionSheet(std::function<void(double)> onSpeedChanged, double currentSpeed, QWidget *parent = nullptr);

    const QList<double> speeds;
};

class SettingsSheet : public PlayerSheet {
    Q_OBJECT
public:
    // iconSize: the rows' icons, a share of the window's width.
    SettingsSheet(const QList<VideoOnlyStream> &videoQualities,
                  std::function<void(const VideoOnlyStream &)> onQualityChanged,
                  std::function<void(double)> onSpeedChanged, double currentSpeed,
                  const std::optional<VideoOnlyStream> &currentQuality, const QString &locale, int iconSize,
                  QWidget *parent = nullptr);

    SheetRow *buildQualityChangeListTile();
    SheetRow *buildChangeSpeedListTile();

private:
    const QList<VideoOnlyStream> m_videoQualities;
    const std::function<void(const VideoOnlyStream &)> m_onQualityChanged;
    const std::function<void(double)> m_onSpeedChanged;
    const double m_currentSpeed;
    const std::optional<VideoOnlyStream> m_currentQuality;
    const QString m_locale;
    const int m_iconSize;
};
