/*
 * Builds the About page as a two-column grid. The program picture spans both rows on the left, and
 * the version line and the description are stacked on the right. The picture is the application's
 * window icon when one is set; otherwise a page is drawn with QPainter at the requested size. The
 * one-argument constructor passes the program's own version text to the other.
 */
#include "app/dialogs/options/CAboutDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "config/AppVersion.h"
#include "config/OptionsChoice.h"

namespace {

// Side length shared by the pixmap and its label, in device-independent pixels.
constexpr int kIconSize = 48;

// The program's page with its coloured band and a few items, for when no window icon has
// been set (tests, tools): the About page never shows an empty corner.
QPixmap DrawnProgramPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing coordinates below are in a 64-by-64 space. For size 48 the scale is 0.75, so the
    // outline rectangle (9, 3, 46, 58) lands at (6.75, 2.25) with a size of 34.5 by 43.5.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(0x2c, 0x3e, 0x50), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(9, 3, 46, 58), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xb5));
    p.drawRoundedRect(QRectF(10, 4, 44, 10), 4, 4);
    p.setBrush(QColor(0x2f, 0x9e, 0x44));
    p.drawRoundedRect(QRectF(14, 18, 8, 8), 1.5, 1.5);
    p.setBrush(QColor(0x2c, 0x3e, 0x50));
    p.drawRoundedRect(QRectF(26, 20, 22, 4), 2, 2);
    p.drawRoundedRect(QRectF(26, 50, 18, 4), 2, 2);
    p.setBrush(QColor(0x2f, 0x6f, 0xb5));
    p.drawEllipse(QPointF(30, 32), 2.5, 2.5);
    p.drawEllipse(QPointF(30, 42), 2.5, 2.5);
    p.setBrush(QColor(0x7f, 0x8c, 0x9d));
    p.drawRoundedRect(QRectF(35, 30, 14, 4), 2, 2);
    p.drawRoundedRect(QRectF(35, 40, 10, 4), 2, 2);
    p.setPen(QPen(QColor(0x2c, 0x3e, 0x50), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(15, 49, 6, 6), 1.2, 1.2);
    return pixmap;
}

QPixmap ProgramPicture(int size, qreal devicePixelRatio) {
    const QIcon icon = QApplication::windowIcon();
    // The device pixel ratio lets the icon supply a denser pixmap on high-density screens.
    if (!icon.isNull()) return icon.pixmap(QSize(size, size), devicePixelRatio);
    return DrawnProgramPicture(size);
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CAboutDlg(config::GetVersionText(), parent) {}

CAboutDlg::CAboutDlg(const QString& versionText, QWidget* parent) : QWidget(parent) {
    setAccessibleName(Caption());

    icon_ = new QLabel(this);
    icon_->setPixmap(ProgramPicture(kIconSize, devicePixelRatioF()));
    // A fixed size keeps the left column exactly kIconSize wide, whatever pixmap it holds.
    icon_->setFixedSize(kIconSize, kIconSize);
    icon_->setAccessibleName(QStringLiteral("Orvelle"));

    version_ = new QLabel(options::AboutVersionLine(versionText), this);
    // Selectable, so the version can be copied out.
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    description_ = new QLabel(QStringLiteral("The desktop companion of the Orvelle outliner on your handheld."), this);
    description_->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(version_, 0, 1);
    grid->addWidget(description_, 1, 1);
    grid->setColumnStretch(1, 1);
    // Column 1 takes spare width, and the empty row 2 takes spare height, so the labels stay
    // packed at the top.
    grid->setRowStretch(2, 1);
}

QString CAboutDlg::Caption() { return QStringLiteral("About"); }

QString CAboutDlg::HeaderText() { return QStringLiteral("About Orvelle"); }
