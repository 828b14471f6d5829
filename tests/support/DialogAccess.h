#pragma once
// What a keyboard alone and a screen reader find in a dialog: every control that takes
// the focus has a name that a screen reader speaks (its own accessible name, the text of
// the label whose buddy it is, or its own text), and Tab, pressed from the first control,
// comes to every such control before it comes round again. Of a group of radio buttons Tab
// comes to one, and the arrow keys move between them (the desktop's habit): a group
// counts as reached when one of its buttons is.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace dialogaccess {

inline bool TakesTab(const QWidget* w, const QWidget* dialog) {
    return w != dialog && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled() &&
           !w->focusProxy();
}

inline std::string Describe(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'";
}

// The controls that take the focus but have no name: each as its class and object name.
inline std::vector<std::string> Unnamed(QWidget* dialog) {
    std::vector<std::string> out;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!TakesTab(w, dialog)) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty()) out.push_back(Describe(w));
    }
    return out;
}

// Labels whose text promises a key (an "&" before a letter) but that lead to no control:
// each as its text. The key would do nothing.
inline std::vector<std::string> KeysLeadingNowhere(QWidget* dialog) {
    std::vector<std::string> out;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(dialog) || label->textFormat() == Qt::RichText) continue;
        const QString text = label->text();
        bool promises = false;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            promises = true;
        }
        if (promises && !label->buddy()) out.push_back(text.toStdString());
    }
    return out;
}

// The controls that take the focus and that Tab, pressed from the first one round the
// dialog, never reaches. The dialog is shown for the presses.
inline std::vector<std::string> NotReachedByTab(QWidget* dialog) {
    dialog->show();
    QApplication::setActiveWindow(dialog);
    std::vector<QWidget*> controls;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (TakesTab(w, dialog)) controls.push_back(w);
    std::set<QWidget*> reached;
    if (!controls.empty()) {
        controls.front()->setFocus(Qt::TabFocusReason);
        for (size_t i = 0; i < 2 * controls.size() + 2; ++i) {
            QWidget* at = QApplication::focusWidget();
            if (!at) break;
            reached.insert(at);
            QTest::keyClick(at, Qt::Key_Tab);
        }
    }
    auto groupOf = [](QWidget* w) -> QWidget* {
        auto* b = qobject_cast<QAbstractButton*>(w);
        return b && b->autoExclusive() && b->isCheckable() ? b->parentWidget() : nullptr;
    };
    std::set<QWidget*> reachedGroups;
    for (QWidget* w : reached)
        if (QWidget* g = groupOf(w)) reachedGroups.insert(g);
    std::vector<std::string> out;
    for (QWidget* w : controls) {
        QWidget* g = groupOf(w);
        if (!reached.count(w) && !(g && reachedGroups.count(g))) out.push_back(Describe(w));
    }
    return out;
}

}  // namespace dialogaccess
