#pragma once
// The view's dialogs run modally: the stored find and replace settings of the user are
// read when a dialog opens and written as the dialogs decide (Find after a hit, Replace
// when it closes). settings may be null and userKey empty: nothing is read or written.

#include <QString>

class CAppSettings;
class OutlineEditor;
class QWidget;

namespace finddialogs {

void RunFind(OutlineEditor& view, CAppSettings* settings, const QString& userKey, QWidget* parent);
void RunReplace(OutlineEditor& view, CAppSettings* settings, const QString& userKey, QWidget* parent);
// True with the chosen text after OK.
bool ChooseDate(QWidget* parent, QString* chosen);
bool ChooseTime(QWidget* parent, QString* chosen);

}  // namespace finddialogs
