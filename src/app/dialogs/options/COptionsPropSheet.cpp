/*
 * Builds the options sheet: a fixed-width page list beside a header band stacked over two pages,
 * with OK and Cancel below. The list row and the stack index are the same number, so the rows and
 * the stacked pages must be added in the same order. SetCurrentPage keeps the stack, the list
 * selection and the band text together, whether the switch comes from a click or a call. OK
 * commits the preferences page into the record given to the constructor, and Cancel writes
 * nothing. When the sheet is shown, it is moved back onto the screen if it sticks out.
 */
#include "app/dialogs/options/COptionsPropSheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "config/CPreferences.h"
#include "config/OptionsChoice.h"
#include "app/dialogs/options/CAboutDlg.h"
#include "app/dialogs/options/COptionsPage.h"
#include "platform/ScreenInfo.h"

namespace {

constexpr int kNavigationWidth = 124;

// The band above each page with the page's header text in bold; a text too wide for one
// line wraps rather than being cut.
class PageHeaderBand : public QWidget {
public:
    explicit PageHeaderBand(QWidget* parent) : QWidget(parent) {
        // The band's height is derived from the font's line height, so a larger font gives a
        // taller band.
        setFixedHeight(options::HeaderBandHeight(fontMetrics().height()));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void SetText(const QString& text) {
        text_ = text;
        // The accessible name follows the text, so screen readers announce the page shown;
        // update() repaints with the new text.
        setAccessibleName(text);
        update();
    }
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);

        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::Text));
        QRect area = options::HeaderTextRect(size(), false);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // The text is measured in the bold font it is drawn with. Only when it is wider than the
        // single-line area does the band switch to the wrapping area and word wrap.
        if (QFontMetrics(bold).horizontalAdvance(text_) > area.width()) {
            area = options::HeaderTextRect(size(), true);
            flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        }
        p.drawText(area, flags, text_);
    }

private:
    QString text_;
};

}  // namespace

COptionsPropSheet::COptionsPropSheet(CPreferences& prefs, QWidget* parent, int dpiY)
    : QDialog(parent), target_(&prefs) {
    setWindowTitle(Caption());
    // A positive dpiY overrides the screen; 0 or a negative value falls back to the screen's own
    // value.
    const int dpi = dpiY > 0 ? dpiY : platform::ScreenDpiY();

    navigation_ = new QListWidget(this);
    navigation_->setAccessibleName(QStringLiteral("Pages"));
    navigation_->setFixedWidth(kNavigationWidth);
    navigation_->setSelectionMode(QAbstractItemView::SingleSelection);
    navigation_->setIconSize(QSize(16, 16));
    // The About row shows the application's window icon, or a standard information icon when none
    // is set.
    const QIcon programIcon = QApplication::windowIcon();
    navigation_->addItem(new QListWidgetItem(
        QIcon::fromTheme(QStringLiteral("preferences-system"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
        COptionsPage::Caption()));
    navigation_->addItem(new QListWidgetItem(
        programIcon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation) : programIcon,
        CAboutDlg::Caption()));

    // Created after the list, so that Tab walks from the list into the page.
    preferences_ = new COptionsPage(prefs, dpi, this);
    about_ = new CAboutDlg(this);

    auto* header = new PageHeaderBand(this);
    // Kept as a plain QWidget: SetCurrentPage and HeaderText cast it back to PageHeaderBand, so it
    // must always be one.
    header_ = header;

    stack_ = new QStackedWidget(this);
    stack_->addWidget(preferences_);
    stack_->addWidget(about_);
    stack_->setContentsMargins(12, 12, 12, 0);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &COptionsPropSheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &COptionsPropSheet::reject);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(header_);
    right->addWidget(stack_, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(navigation_);
    body->addLayout(right, 1);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(buttons_);

    // The list sends -1 when it has no current row; that is ignored.
    connect(navigation_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) SetCurrentPage(row);
    });
    SetCurrentPage(kPreferencesPage);
}

bool COptionsPropSheet::Run(CPreferences& prefs, QWidget* parent, int dpiY) {
    COptionsPropSheet sheet(prefs, parent, dpiY);
    return sheet.exec() == QDialog::Accepted;
}

QString COptionsPropSheet::Caption() { return QStringLiteral("Orvelle Options"); }

int COptionsPropSheet::CurrentPage() const { return stack_->currentIndex(); }

void COptionsPropSheet::SetCurrentPage(int page) {
    // Any index other than the two pages is ignored and leaves the sheet unchanged; for example,
    // SetCurrentPage(2) does nothing.
    if (page != kPreferencesPage && page != kAboutPage) return;
    stack_->setCurrentIndex(page);
    // Called from code, setCurrentRow fires currentRowChanged, which calls this method again with
    // the same page. That second call finds the row already matching, so the recursion stops
    // there.
    if (navigation_->currentRow() != page) navigation_->setCurrentRow(page);
    static_cast<PageHeaderBand*>(header_)->SetText(page == kPreferencesPage ? COptionsPage::HeaderText()
                                                                            : CAboutDlg::HeaderText());
}

QString COptionsPropSheet::HeaderText() const { return static_cast<PageHeaderBand*>(header_)->text(); }

// The record is overwritten with the page's Commit result before the dialog closes; Cancel never
// reaches this.
void COptionsPropSheet::accept() {
    *target_ = preferences_->Commit();
    QDialog::accept();
}

void COptionsPropSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* screen = this->screen();
    if (!screen) return;
    // The base showEvent has already placed the window. The whole frame, title bar included, is
    // checked against the available area, and the window moves only when its corner would change.
    const QRect frame = frameGeometry();
    const QRect kept = options::KeepOnScreen(frame, screen->availableGeometry());
    if (kept.topLeft() != frame.topLeft()) move(kept.topLeft());
}
