#pragma once
// The drop-down of the font colour button: an "Automatic" button, the named colours as
// 17 x 17 boxes in ten columns under their captions, and two entries that open the colour
// dialog. Each box is a button of its own (focus, tooltip and accessible name are the
// colour's name); the arrow keys move between boxes and Enter or Space chooses.
//
// It is a QMenu so that a tool button can carry it with setMenu() and it closes like any
// other drop-down.

#include <functional>
#include <vector>

#include <QColor>
#include <QMenu>

class QAbstractButton;
class QWidgetAction;

class ColorGallery : public QMenu {
    Q_OBJECT
public:
    // Asks for a colour outside the gallery, starting from initial; an invalid colour
    // means the person cancelled.
    using Picker = std::function<QColor(const QColor& initial, QWidget* parent)>;

    explicit ColorGallery(QWidget* parent = nullptr);
    ~ColorGallery() override;

    QColor CurrentColor() const { return current_; }
    // Marks the box (or the "Automatic" button) of that colour; a colour that is in
    // neither marks nothing but is still what the colour dialog starts from.
    void SetCurrentColor(const QColor& color);

    // The controls, in the order of the colour table (for tests and key tips).
    QAbstractButton* AutomaticBox() const;
    QAbstractButton* BoxAt(int index) const;
    int BoxCount() const { return int(boxes_.size()); }
    QAction* MoreColorsAction() const { return moreColors_; }
    QAction* MoreShadingColorsAction() const { return moreShading_; }
    // Replaces the colour dialog (tests answer without a modal dialog).
    void SetPicker(Picker picker) { picker_ = std::move(picker); }

signals:
    // A colour was chosen: a box, "Automatic", or the colour dialog confirmed.
    void colorChosen(const QColor& color);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Panel;
    friend class Panel;
    void Choose(const QColor& color);
    void PickFromDialog();

    Panel* panel_ = nullptr;
    QWidgetAction* panelAction_ = nullptr;
    QAbstractButton* automatic_ = nullptr;
    std::vector<QAbstractButton*> boxes_;
    QAction* moreColors_ = nullptr;
    QAction* moreShading_ = nullptr;
    QColor current_;
    Picker picker_;
};
