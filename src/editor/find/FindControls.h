#pragma once
// The controls the Find and the Replace dialogs share: "Find what" with its label, and the
// two match boxes, each with its accessible name, filled from the stored choice.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

struct FindControls {
    QLabel* label = nullptr;
    QLineEdit* findWhat = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;

    FindControls(QWidget* parent, const QString& text, bool whole, bool caseMatters) {
        label = new QLabel(QStringLiteral("Fi&nd what:"), parent);
        findWhat = new QLineEdit(text, parent);
        findWhat->setAccessibleName(QStringLiteral("Find what"));
        label->setBuddy(findWhat);
        wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), parent);
        wholeWord->setAccessibleName(QStringLiteral("Match whole word only"));
        wholeWord->setChecked(whole);
        matchCase = new QCheckBox(QStringLiteral("Match &case"), parent);
        matchCase->setAccessibleName(QStringLiteral("Match case"));
        matchCase->setChecked(caseMatters);
    }
};
