#pragma once
// The view's dialogs run modally: the stored find and replace settings of the user are
// read when a dialog opens and written as the dialogs decide (Find after a hit, Replace
// when it closes). settings may be null and userKey empty: nothing is read or written.
// What the dialogs tell (a miss, the end of Replace All) goes to prompter.

#include <QString>

class CAppSettings;
class OutlineEditor;
class QWidget;
namespace platform {
class Prompter;
}

namespace finddialogs {

void RunFind(OutlineEditor& view, CAppSettings* settings, const QString& userKey, platform::Prompter& prompter,
             QWidget* parent);
void RunReplace(OutlineEditor& view, CAppSettings* settings, const QString& userKey, platform::Prompter& prompter,
                QWidget* parent);
// True with the chosen text after OK.
bool ChooseDate(QWidget* parent, QString* chosen);
bool ChooseTime(QWidget* parent, QString* chosen);

}  // namespace finddialogs
