/*
 * Runs the dialogs modally and handles the stored settings. Find saves under the Find subkey only
 * when it ends Accepted, which happens after a hit. Replace saves under the Replace subkey however
 * it is closed. Date and Time write the chosen text only after OK; chosen must then point
 * somewhere, and it is left untouched on Cancel.
 */
#include "editor/find/FindDialogs.h"

#include "config/ConfigTable.h"
#include "editor/find/CDateDlg.h"
#include "editor/find/CEditReplaceDlg.h"
#include "editor/find/CFindTextDlg.h"

namespace finddialogs {

void RunFind(OutlineEditor& view, CAppSettings* settings, const QString& userKey, platform::Prompter& prompter,
             QWidget* parent) {
    CFindTextDlg dlg(view, FindSettings::Load(settings, userKey, config::kFindSubkey), prompter, parent);
    if (dlg.exec() == QDialog::Accepted) dlg.Settings().Save(settings, userKey, config::kFindSubkey);
}

void RunReplace(OutlineEditor& view, CAppSettings* settings, const QString& userKey, platform::Prompter& prompter,
                QWidget* parent) {
    CEditReplaceDlg dlg(view, FindSettings::Load(settings, userKey, config::kReplaceSubkey), prompter, parent);
    // The result is not checked, because any way of closing ends the undo step and Replace keeps
    // its settings either way.
    dlg.exec();
    dlg.Settings().Save(settings, userKey, config::kReplaceSubkey);
}

bool ChooseDate(QWidget* parent, QString* chosen) {
    CDateDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    *chosen = dlg.Chosen();
    return true;
}

bool ChooseTime(QWidget* parent, QString* chosen) {
    CTimeDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    *chosen = dlg.Chosen();
    return true;
}

}  // namespace finddialogs
