#pragma once
// Test helpers for the import dialog's editors (cross-reference file, search
// folders): a fixture with a scratch folder, the scripted dialog services and a
// settings file of the test's own, the editor under test, and a way to act on
// an editor that a dialog creates and shows by itself. Headers only.

#include "FormsTesting.h"
#include "GetRegInfoExt.h"
#include "Registry.h"
#include "ServicesTesting.h"
#include "SettingsTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editors_testing {

// The editor TEditor with the settings key of the import dialog; a derived
// fixture calls SetUp() first and then sets the editor up as the dialog does.
template <class TEditor>
class TEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<settings_testing::TTestFolder>("editors");
        services = sys::TScriptedServices::Create()->Install();
        store = std::make_shared<sys::TFileRegistryStore>(folder->Path("settings.reg"));
        reg = std::make_shared<TGetInfoFromRegistry>(store);
        reg->SetKey("Torvane\\IDF");
        form = std::make_unique<TEditor>();
    }
    void TearDown() override
    {
        services_testing::ExpectAllAnswered(*services);
        form.reset();
        sys::ResetServices();
    }

    // Shows the editor with the steps running while it is open; its result.
    int Run(std::vector<std::function<void()>> steps)
    {
        forms::testing::WhileModal(*form, std::move(steps));
        return form->ShowModal();
    }

    std::unique_ptr<settings_testing::TTestFolder> folder;
    std::shared_ptr<sys::TScriptedServices> services;
    std::shared_ptr<sys::TFileRegistryStore> store;
    std::shared_ptr<TGetInfoFromRegistry> reg;
    std::unique_ptr<TEditor> form;
};

// Runs script on the first modal form of type T that is shown after this call
// (one a dialog creates inside a handler); the script ends it, or it is closed
// afterwards. Gives up after a few seconds' worth of event-loop turns.
template <class T>
void WhenModalShown(std::function<void(T&)> script)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [script, tries, poll] {
        auto* editor = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (editor && editor->isVisible() && editor->Modal()) {
            *poll = nullptr;  // ends the cycle of shared pointers
            script(*editor);
            if (editor->ModalResult() == sys::mrNone) editor->Close();
            return;
        }
        if (++*tries > 5000) {
            *poll = nullptr;
            return;
        }
        auto again = *poll;
        QTimer::singleShot(1, again);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace editors_testing
