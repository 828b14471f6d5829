/*
 * Builds the colour drop-down as a QMenu. Its first entry is a hand-laid panel of buttons, and
 * after it come two entries that open a colour picker. The panel creates an Automatic button and
 * one ColorBox per table entry. It records them in the gallery's automatic_ and boxes_, so
 * boxes_[i] is entry i, and routes every click to Choose. SetCurrentColor marks at most one of
 * them, and the panel's key filter moves focus among them as a grid of ten columns. Showing the
 * menu activates the panel entry and focuses the marked control, so the arrow keys work at once.
 */
#include "app/ribbon/ColorGallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QWidgetAction>

#include "app/ribbon/FontColors.h"

using ribbon::FontColors;

namespace {

// Geometry in logical pixels; painting uses whole logical pixels only, so every edge
// falls on device pixels at any device pixel ratio and nothing is scaled from a bitmap.
constexpr int kMargin = 6;
constexpr int kGap = 5;  // between columns
constexpr int kBox = FontColors::kBoxSize;
// Ten boxes of 17 with nine gaps of 5: 170 + 45 = 215 pixels.
constexpr int kGridWidth = FontColors::kColumns * kBox + (FontColors::kColumns - 1) * kGap;
constexpr int kAutomaticHeight = 24;
constexpr int kCaptionHeight = 20;
constexpr int kShadeRows = 5;

// The frames Office-style galleries draw around a box: orange and a pale yellow inside,
// visible over every colour of the table and on light and dark menus alike.
const QColor kHoverOuter(242, 148, 54);
const QColor kCurrentOuter(226, 90, 28);
const QColor kFrameInner(255, 226, 148);
const QColor kBoxBorder(197, 197, 197);

// Draws a one-pixel frame just inside r. QRect::right() and bottom() are the last pixel column and
// row, so the frame never spills outside r.
void FillRing(QPainter& p, const QRect& r, const QColor& c) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// Focus and a pressed button draw like hover, so a keyboard move shows where it landed.
bool ShowsHover(const QAbstractButton* b) { return b->underMouse() || b->hasFocus() || b->isDown(); }

class ColorBox : public QAbstractButton {
public:
    // The boxes of one column of shades read as one strip: only the first has a top edge
    // and only the last a bottom edge.
    ColorBox(int index, const ribbon::NamedColor& entry, bool topEdge, bool bottomEdge, QWidget* parent)
        : QAbstractButton(parent), index_(index), color_(entry.color), topEdge_(topEdge), bottomEdge_(bottomEdge) {
        setToolTip(entry.name);
        setAccessibleName(entry.name);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setFixedSize(kBox, kBox);
    }
    int Index() const { return index_; }
    QColor Color() const { return color_; }
    void SetCurrent(bool current) {
        if (current_ == current) return;
        current_ = current;
        update();
    }
    bool IsCurrent() const { return current_; }
    QSize sizeHint() const override { return QSize(kBox, kBox); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, kBoxBorder);
        // The grey border fills the whole box, then the colour covers all but the left and right
        // pixel. The top and bottom pixels stay grey only when asked, so shade boxes stacked with
        // no gap between rows join into one strip.
        p.fillRect(r.adjusted(1, topEdge_ ? 1 : 0, -1, bottomEdge_ ? -1 : 0), color_);
        if (current_ || ShowsHover(this)) {
            // The current box keeps its darker orange frame even under the mouse. The two rings
            // are painted over the colour and are two pixels wide in all.
            FillRing(p, r, current_ ? kCurrentOuter : kHoverOuter);
            FillRing(p, r.adjusted(1, 1, -1, -1), kFrameInner);
        }
    }

private:
    int index_;
    QColor color_;
    bool topEdge_;
    bool bottomEdge_;
    bool current_ = false;
};

class AutomaticButton : public QAbstractButton {
public:
    explicit AutomaticButton(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("Automatic"));
        setToolTip(text());
        setAccessibleName(text());
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setFixedSize(kGridWidth, kAutomaticHeight);
    }
    void SetCurrent(bool current) {
        if (current_ == current) return;
        current_ = current;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        const QPalette& pal = palette();
        if (ShowsHover(this) || current_) {
            QColor fill = pal.color(QPalette::Highlight);
            // A current button that is not hovered, focused or pressed gets a fainter tint (alpha
            // 40) than a hovered one (70).
            fill.setAlpha(current_ && !ShowsHover(this) ? 40 : 70);
            p.fillRect(r, fill);
            FillRing(p, r, current_ ? kCurrentOuter : pal.color(QPalette::Highlight));
        }
        // A 14-pixel swatch 4 pixels from the left, centred vertically: (24 - 14) / 2 = 5 at the
        // fixed height. The text begins 8 pixels past the swatch's last column (17), at x = 25.
        const QRect swatch(4, (r.height() - 14) / 2, 14, 14);
        p.fillRect(swatch, QColor(138, 138, 138));
        p.fillRect(swatch.adjusted(1, 1, -1, -1), FontColors::AutomaticColor());
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(r.adjusted(swatch.right() + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool current_ = false;
};

}  // namespace

// The body of the drop-down: the buttons laid out by hand so the shades can share their
// borders, the captions painted as bands.
class ColorGallery::Panel : public QWidget {
public:
    // Lays everything out top to bottom with a running y. With these constants, Automatic sits at
    // 6 and y becomes 34. The "Theme Colors" caption is at 34 and its row at 58. The five shade
    // rows start at 79 and touch. The "Standard Colors" caption is at 168 and its row at 192. y
    // ends at 213, so the panel is 227 by 215.
    explicit Panel(ColorGallery& gallery) : gallery_(gallery) {
        setFocusPolicy(Qt::StrongFocus);
        int y = kMargin;
        auto* automatic = new AutomaticButton(this);
        automatic->move(kMargin, y);
        // The panel filters the keys of every button it makes. eventFilter relies on each watched
        // object being either Automatic or a ColorBox.
        automatic->installEventFilter(this);
        // The gallery is the connection's context, so the slot goes away with the gallery. Choose
        // marks the colour, hides the menu and emits.
        QObject::connect(automatic, &QAbstractButton::clicked, &gallery,
                         [&g = gallery_] { g.Choose(FontColors::AutomaticColor()); });
        // The panel fills the gallery's automatic_ and boxes_ in table order, which BoxAt and the
        // key moves rely on.
        gallery_.automatic_ = automatic;
        y += kAutomaticHeight + 4;

        const auto& entries = FontColors::Entries();
        for (const ribbon::ColorGroup& group : FontColors::Groups()) {
            const bool shades = group.caption.isEmpty();
            if (!shades) {
                captions_.push_back({QRect(0, y, kGridWidth + 2 * kMargin, kCaptionHeight), group.caption});
                y += kCaptionHeight + 4;
            }
            // Integer division: the shade group of 50 gives five rows of ten.
            const int rows = group.count / FontColors::kColumns;
            for (int row = 0; row < rows; ++row) {
                for (int col = 0; col < FontColors::kColumns; ++col) {
                    const int index = group.first + row * FontColors::kColumns + col;
                    // Captioned groups give every box both edges. Shade boxes get a top edge only
                    // in row 0 and a bottom edge only in the last row.
                    auto* box = new ColorBox(index, entries[size_t(index)], !shades || row == 0,
                                             !shades || row == rows - 1, this);
                    box->move(kMargin + col * (kBox + kGap), y);
                    box->installEventFilter(this);
                    QObject::connect(box, &QAbstractButton::clicked, &gallery,
                                     [&g = gallery_, c = box->Color()] { g.Choose(c); });
                    gallery_.boxes_.push_back(box);
                }
                // Rows follow each other with no gap, so shade columns touch. Only columns are
                // spaced by kGap.
                y += kBox;
            }
            y += 4;
        }
        // The last group's trailing 4 is taken back, so the bottom margin is exactly kMargin.
        setFixedSize(kGridWidth + 2 * kMargin, y + kMargin - 4);
    }

    // Where focus goes when the panel is entered: the marked colour, else the first box.
    QWidget* EntryWidget() const {
        for (QAbstractButton* b : gallery_.boxes_) {
            if (static_cast<ColorBox*>(b)->IsCurrent()) return b;
        }
        // Reached only when no box is marked. Automatic gets focus if current_ is its colour, else
        // box 0 does, so boxes_ must not be empty.
        return gallery_.current_ == FontColors::AutomaticColor() ? gallery_.automatic_ : gallery_.boxes_.front();
    }

protected:
    // Focus given to the panel itself is passed straight on to a button, so the panel never keeps
    // it.
    void focusInEvent(QFocusEvent*) override { EntryWidget()->setFocus(Qt::OtherFocusReason); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        QColor band = pal.color(QPalette::WindowText);
        band.setAlpha(22);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(pal.color(QPalette::WindowText));
        for (const auto& [r, text] : captions_) {
            p.fillRect(r, band);
            p.drawText(r.adjusted(kMargin, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
    }

    // Index -1 stands for Automatic, which sits above row 0. Up from row 0 goes to Automatic (box
    // 3 becomes -1), and Up elsewhere subtracts ten (23 becomes 13). Down from Automatic goes to
    // box 0, and Down elsewhere adds ten (13 becomes 23).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = static_cast<QAbstractButton*>(watched);
        const int n = int(gallery_.boxes_.size());
        const int index = button == gallery_.automatic_ ? -1 : static_cast<ColorBox*>(button)->Index();
        int to = index;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // click() emits clicked, so Enter and Space run the same Choose as the mouse.
            button->click();
            return true;
        case Qt::Key_Left:
            // Left stops at box 0 and on Automatic: box 5 gives 4, box 0 gives max(-1, 0) = 0, and
            // Automatic gives max(-2, -1) = -1.
            to = std::max(index - 1, std::min(index, 0));
            break;
        case Qt::Key_Right:
            // Right does nothing on Automatic and stops at the last box.
            to = index < 0 ? index : std::min(index + 1, n - 1);
            break;
        case Qt::Key_Up:
            if (index < 0) return PassOn(key);  // the menu wraps round to its last entry
            to = index < FontColors::kColumns ? -1 : index - FontColors::kColumns;
            break;
        case Qt::Key_Down:
            // With 70 boxes, indices 60 to 69 form the last row, and Down from them goes to the
            // menu.
            if (index >= n - FontColors::kColumns) return PassOn(key);  // on to "More Colors..."
            to = index < 0 ? 0 : index + FontColors::kColumns;
            break;
        default:
            return false;
        }
        (to < 0 ? static_cast<QWidget*>(gallery_.automatic_) : gallery_.boxes_[size_t(to)])
            ->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    // Leaves the key to the menu around the panel.
    static bool PassOn(QKeyEvent* key) {
        // Returning true keeps the button from handling the key. The ignored flag lets Qt offer
        // the key to the button's parents, up to the menu.
        key->ignore();
        return true;
    }

    ColorGallery& gallery_;
    std::vector<std::pair<QRect, QString>> captions_;
};

ColorGallery::ColorGallery(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("colorGallery"));
    setAccessibleName(QStringLiteral("Colors"));
    // The default picker is the modal QColorDialog, which answers an invalid colour on cancel.
    picker_ = [](const QColor& initial, QWidget* owner) { return QColorDialog::getColor(initial, owner); };

    panel_ = new Panel(*this);
    // As the default widget of a QWidgetAction, the panel is owned by that action and shown as the
    // menu's first entry.
    panelAction_ = new QWidgetAction(this);
    panelAction_->setDefaultWidget(panel_);
    addAction(panelAction_);
    addSeparator();
    moreColors_ = addAction(QStringLiteral("&More Colors..."));
    // There is no dialog of shades of its own: the colour dialog offers every shade, so
    // both entries open it.
    moreShading_ = addAction(QStringLiteral("More Shading Colors"));
    connect(moreColors_, &QAction::triggered, this, &ColorGallery::PickFromDialog);
    connect(moreShading_, &QAction::triggered, this, &ColorGallery::PickFromDialog);
}

ColorGallery::~ColorGallery() = default;

QAbstractButton* ColorGallery::AutomaticBox() const { return automatic_; }

QAbstractButton* ColorGallery::BoxAt(int index) const {
    // An index out of range, negative ones included, answers nullptr.
    return index >= 0 && index < int(boxes_.size()) ? boxes_[size_t(index)] : nullptr;
}

void ColorGallery::SetCurrentColor(const QColor& color) {
    current_ = color;
    // IndexOf answers the first entry with the same RGB, or -1. So one box at most is marked, and
    // Automatic is marked only when no box matched.
    const int index = FontColors::IndexOf(color);
    for (QAbstractButton* b : boxes_) {
        auto* box = static_cast<ColorBox*>(b);
        box->SetCurrent(box->Index() == index);
    }
    static_cast<AutomaticButton*>(automatic_)->SetCurrent(index < 0 && color == FontColors::AutomaticColor());
}

void ColorGallery::showEvent(QShowEvent* event) {
    QMenu::showEvent(event);
    // Opened from the keyboard or the mouse, the arrows should work on the boxes at once.
    setActiveAction(panelAction_);
    panel_->EntryWidget()->setFocus(Qt::PopupFocusReason);
}

void ColorGallery::Choose(const QColor& color) {
    // The colour is marked before the menu hides and emits, so a receiver reading CurrentColor
    // sees the chosen colour.
    SetCurrentColor(color);
    hide();
    emit colorChosen(color);
}

void ColorGallery::PickFromDialog() {
    // The dialog belongs to the window of the menu's parent widget, or to the active window when
    // the menu has no parent.
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // An invalid current_ (nothing set yet) starts the dialog from black.
    const QColor picked = picker_(current_.isValid() ? current_ : QColor(Qt::black), owner);
    // Cancelling leaves current_ and the marks unchanged and emits nothing.
    if (!picked.isValid()) return;
    SetCurrentColor(picked);
    emit colorChosen(picked);
}
