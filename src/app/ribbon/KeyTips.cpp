/*
 * Matches typed letters against key tips and shows the tips as labels over a window. Show puts one
 * QLabel over each visible target. Type feeds letters through MatchKeyTip and keeps them in typed_
 * while they still begin some tip. On an exact match it hides the layer and runs that tip's
 * action. Hide deletes the labels and resets typed_ but keeps tips_.
 */
#include "app/ribbon/KeyTips.h"

#include <algorithm>

#include <QLabel>

namespace ribbon {

// The comparison ignores case. The first exact match wins even after a prefix: tips {"FF", "F"}
// with "F" answer Exact and index 1. An empty tip never matches non-empty input.
TipMatch MatchKeyTip(const std::vector<QString>& tips, const QString& typed, int* exactIndex) {
    bool prefix = false;
    for (int i = 0; i < int(tips.size()); ++i) {
        if (tips[size_t(i)].compare(typed, Qt::CaseInsensitive) == 0) {
            if (exactIndex) *exactIndex = i;
            return TipMatch::Exact;
        }
        if (tips[size_t(i)].startsWith(typed, Qt::CaseInsensitive)) prefix = true;
    }
    return prefix ? TipMatch::Prefix : TipMatch::None;
}

KeyTipLayer::~KeyTipLayer() { Hide(); }

void KeyTipLayer::Show(QWidget* window, std::vector<Tip> tips) {
    // Labels of a previous level go first.
    Hide();
    window_ = window;
    tips_ = std::move(tips);
    typed_.clear();
    if (!window_) return;
    for (const Tip& tip : tips_) {
        // A null or hidden target gets no label but stays in tips_, so positions still match the
        // list given.
        if (!tip.target || !tip.target->isVisible()) continue;
        auto* label = new QLabel(tip.letters, window_);
        label->setObjectName(QStringLiteral("ribbonKeyTip"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("QLabel#ribbonKeyTip { background: #fdfbe6; color: #202020;"
                                            " border: 1px solid #7a7a70; border-radius: 2px;"
                                            " padding: 0px 3px; font-weight: bold; }"));
        label->adjustSize();
        // Centred under the middle of the control, kept inside the window.
        const QRect area = tip.area.isValid() ? tip.area : tip.target->rect();
        const QPoint bottom = tip.target->mapTo(window_, QPoint(area.center().x(), area.bottom()));
        // The label's centre sits 2 pixels above the bottom of area. Only x is clamped, to between
        // 0 and the window width minus the label width.
        QPoint at(bottom.x() - label->width() / 2, bottom.y() - label->height() / 2 - 2);
        at.setX(std::clamp(at.x(), 0, std::max(0, window_->width() - label->width())));
        label->move(at);
        label->show();
        label->raise();
        labels_.push_back(label);
    }
}

void KeyTipLayer::Hide() {
    for (QLabel* l : labels_) delete l;
    labels_.clear();
    typed_.clear();
}

bool KeyTipLayer::Type(QChar letter) {
    std::vector<QString> letters;
    // An unreachable target becomes an empty string, which cannot match, while positions stay
    // equal to those in tips_.
    for (const Tip& t : tips_) letters.push_back(t.target && t.target->isVisible() && t.target->isEnabled()
                                                     ? t.letters
                                                     : QString());
    const QString typed = typed_ + letter.toUpper();
    int index = -1;
    switch (MatchKeyTip(letters, typed, &index)) {
    // A letter that fits no tip leaves typed_ as it was.
    case TipMatch::None: return false;
    case TipMatch::Prefix: typed_ = typed; return true;
    case TipMatch::Exact: {
        // The action is copied before Hide and the call, so it stays alive even if it calls Show
        // and replaces tips_.
        const std::function<void()> run = tips_[size_t(index)].activate;
        Hide();
        if (run) run();
        return true;
    }
    }
    return false;
}

}  // namespace ribbon
