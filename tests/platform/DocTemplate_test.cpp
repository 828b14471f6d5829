/*
 * Tests the document and view framework. DocTemplate makes documents through its factory and
 * reuses the open document for a path already open. It drops documents that fail to open, numbers
 * untitled ones, and closes only those that allow it. Further tests cover how Document notifies
 * and forgets its views and how the two Prompter kinds answer without a user.
 */
#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/View.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct FakeDoc : Document {
    bool failOpen = false;
    bool allowClose = true;
    // Any other path goes to the base open, so the template sees that open's own result.
    bool OpenDocument(const QString& path) override {
        if (failOpen || path.contains("missing")) return false;
        return Document::OpenDocument(path);
    }
    bool CanClose() override { return allowClose; }
};

struct CountingView : View {
    int activations = 0;
    std::vector<int> hints;
    void Activate() override { ++activations; }
    void OnUpdate(View*, int hint, void*) override { hints.push_back(hint); }
};

DocTemplate MakeTemplate() {
    return DocTemplate("orv", "ort", "Untitled", [] { return std::make_unique<FakeDoc>(); });
}

TEST(DocTemplate, OpeningAnOpenPathActivatesTheExistingDocument) {
    DocTemplate t = MakeTemplate();
    Document* first = t.OpenDocumentFile("/tmp/a/one.orv");
    ASSERT_NE(first, nullptr);
    CountingView view;
    first->AddView(&view);
    // This path reaches the same file through a .. segment, so the template must compare
    // normalised paths. The match activates the open document's view once instead of opening a
    // second document.
    Document* again = t.OpenDocumentFile("/tmp/a/../a/one.orv");
    EXPECT_EQ(again, first);
    EXPECT_EQ(t.Documents().size(), 1u);
    EXPECT_EQ(view.activations, 1);
}

TEST(DocTemplate, FailedOpenKeepsNoDocument) {
    DocTemplate t = MakeTemplate();
    EXPECT_EQ(t.OpenDocumentFile("/tmp/missing.orv"), nullptr);
    EXPECT_TRUE(t.Documents().empty());
}

TEST(DocTemplate, UntitledDocumentsAreNumberedAndCloseOnlyWhenAllowed) {
    DocTemplate t = MakeTemplate();
    Document* a = t.NewDocument();
    Document* b = t.NewDocument();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Title(), "Untitled1");
    EXPECT_EQ(b->Title(), "Untitled2");
    // The cast holds because this template's factory makes only FakeDoc objects.
    static_cast<FakeDoc*>(a)->allowClose = false;
    EXPECT_FALSE(t.CloseDocument(a));
    EXPECT_TRUE(t.CloseDocument(b));
    EXPECT_EQ(t.Documents().size(), 1u);
}

TEST(Document, UpdateSkipsTheSenderAndViewsDetachOnDestruction) {
    FakeDoc doc;
    CountingView v1, v2;
    doc.AddView(&v1);
    doc.AddView(&v2);
    // v1 sent the update, so only v2 receives hint 4.
    doc.UpdateAllViews(&v1, 4);
    EXPECT_TRUE(v1.hints.empty());
    EXPECT_EQ(v2.hints, std::vector<int>{4});
    {
        CountingView temp;
        doc.AddView(&temp);
        EXPECT_EQ(doc.Views().size(), 3u);
    }
    // temp has left its scope and its destructor took it out of the document's view list.
    EXPECT_EQ(doc.Views().size(), 2u);
}

TEST(Prompter, SilentAnswersAreTheSafestAndScriptsAreRecorded) {
    SilentPrompter silentOne;
    Prompter& silent = silentOne;
    struct Row { PromptButtons buttons; PromptAnswer expected; };
    for (const Row& r : {Row{PromptButtons::Ok, PromptAnswer::Ok},
                         Row{PromptButtons::OkCancel, PromptAnswer::Cancel},
                         Row{PromptButtons::YesNo, PromptAnswer::No},
                         Row{PromptButtons::YesNoCancel, PromptAnswer::Cancel}})
        EXPECT_EQ(silent.Ask("q", r.buttons), r.expected);

    ScriptedPrompter script;
    Prompter& asked = script;
    script.Push(PromptAnswer::Yes);
    EXPECT_EQ(asked.Ask("Save changes to A?", PromptButtons::YesNoCancel), PromptAnswer::Yes);
    // Once the pushed answers run out, the scripted prompter answers as the silent one would. It
    // records every question text either way.
    EXPECT_EQ(asked.Ask("Again?", PromptButtons::YesNo), PromptAnswer::No) << "out of answers: the safest";
    EXPECT_EQ(script.Texts(), (std::vector<QString>{"Save changes to A?", "Again?"}));
}

}  // namespace
