#pragma once
// An outline view over an outline built from the model tests' listing, measured with
// fixed widths (10 pixels a character, 16 high: rows of 19 pixels), and a small key
// script: "Left S-Right C-Home A-Up Enter S-Enter C-Enter BS C-BS Del Tab S-Tab C-Tab
// Ins KP- KP+ C-Z C-Y C-A PgDn" and "'text'" for typed characters.

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QStringList>

#include "editor/core/OutlineEditor.h"
#include "model/OutlineTestSupport.h"
#include "platform/FixedTextMeasurer.h"
#include "platform/Prompter.h"

namespace editortest {

struct Key {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
};

inline std::vector<Key> ParseKeys(const std::string& script) {
    std::vector<Key> keys;
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == ' ') { ++i; continue; }
        if (script[i] == '\'') {
            const size_t end = script.find('\'', i + 1);
            for (char c : script.substr(i + 1, end - i - 1)) {
                const int k = (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : (c == ' ' ? Qt::Key_Space : int(c));
                keys.push_back({k, Qt::NoModifier, QString(QChar(c))});
            }
            i = end + 1;
            continue;
        }
        size_t end = script.find(' ', i);
        if (end == std::string::npos) end = script.size();
        std::string tok = script.substr(i, end - i);
        i = end;
        Key k;
        while (tok.size() > 2 && tok[1] == '-' && (tok[0] == 'S' || tok[0] == 'C' || tok[0] == 'A')) {
            k.mods |= tok[0] == 'S' ? Qt::ShiftModifier : tok[0] == 'C' ? Qt::ControlModifier : Qt::AltModifier;
            tok = tok.substr(2);
        }
        static const std::vector<std::pair<std::string, int>> names = {
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
            {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown},
            {"Enter", Qt::Key_Return}, {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Tab", Qt::Key_Tab},
            {"Ins", Qt::Key_Insert}, {"Z", Qt::Key_Z}, {"Y", Qt::Key_Y}, {"A", Qt::Key_A},
            {"KP-", Qt::Key_Minus}, {"KP+", Qt::Key_Plus}};
        for (const auto& [name, code] : names)
            if (tok == name) k.key = code;
        if (tok == "KP-" || tok == "KP+") k.mods |= Qt::KeypadModifier;
        if (k.key == Qt::Key_Tab && (k.mods & Qt::ShiftModifier)) {
            k.key = Qt::Key_Backtab;
        }
        if (k.key == Qt::Key_Return) k.text = QStringLiteral("\r");
        keys.push_back(k);
    }
    return keys;
}

// "text:char" of the caret's item and logical character (line > 0 adds "/line").
inline std::string CaretText(const OutlineEditor& v) {
    const ItemPos& c = v.Selection().Caret();
    if (!c.node) return "none";
    const TextPos p = c.node->item.text.VisualToLogical(c.Row());
    std::string s = c.node->item.GetText().toStdString() + ":" + std::to_string(p.ch);
    if (p.line > 0) s += "/" + std::to_string(p.line);
    return s;
}

inline void EnsureGuiApp() {
    if (!qGuiApp) {
        static int argc = 1;
        static char name[] = "editor_tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
}

// A host whose user answers from a script.
struct ScriptedHost : EditorHost {
    platform::PromptAnswer Ask(const QString& text, platform::PromptButtons buttons, platform::PromptIcon icon) override {
        return prompts.Ask(text, buttons, icon);
    }
    platform::ScriptedPrompter prompts;
};

// A view with fixed measures on an outline of its own; its questions are answered from
// prompts (the safest answer when the script has run out).
struct Fixture {
    explicit Fixture(const std::vector<std::string>& lines, int width = 400, int height = 300)
        : measurer(10, 16), view(&measurer) {
        EnsureGuiApp();
        view.SetHost(&host);
        modeltest::Load(outline, lines);
        view.Layout().SetClientSize(width, height);
        view.OpenOutline(&outline);
        view.Selection().SetFocus(true);
    }
    void Keys(const std::string& script) {
        for (const Key& k : ParseKeys(script)) view.Editing().KeyDown(k.key, k.mods, k.text);
    }
    ScriptedHost host;
    platform::ScriptedPrompter& prompts = host.prompts;
    COutlineMan outline;
    platform::FixedTextMeasurer measurer;
    OutlineEditor view;
};

}  // namespace editortest
