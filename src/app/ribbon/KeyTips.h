#pragma once
// Key tips: while they show, each reachable control wears a small label with its letters;
// typing them reaches the control. The matching is kept apart from the widgets.

#include <functional>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace ribbon {

enum class TipMatch { None, Prefix, Exact };

// How typed (upper-case letters) relates to the tips: the index of the tip it names
// exactly (Exact), or Prefix while it begins at least one tip, or None.
TipMatch MatchKeyTip(const std::vector<QString>& tips, const QString& typed, int* exactIndex);

// One level of tips shown over a window: each tip names a widget and what its letters do.
class KeyTipLayer {
public:
    struct Tip {
        Tip(QWidget* t, QString l, std::function<void()> a, QRect r = QRect())
            : target(t), letters(std::move(l)), activate(std::move(a)), area(r) {}
        QPointer<QWidget> target;
        QString letters;
        std::function<void()> activate;
        QRect area;  // where on the target the tip goes under; empty: the whole target
    };

    KeyTipLayer() = default;
    ~KeyTipLayer();

    // Shows tips as labels over window (the targets' top-level window).
    void Show(QWidget* window, std::vector<Tip> tips);
    void Hide();
    bool IsShown() const { return !labels_.empty(); }
    // A typed letter: runs the tip it completes (the layer hides first) and answers true
    // when the letter belonged to a tip; a letter that fits none is ignored.
    bool Type(QChar letter);
    const std::vector<Tip>& Tips() const { return tips_; }

private:
    QPointer<QWidget> window_;
    std::vector<Tip> tips_;
    std::vector<QLabel*> labels_;
    QString typed_;
};

}  // namespace ribbon
