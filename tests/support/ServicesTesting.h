#pragma once
// The scripted dialog services of one test: a fixture (or a scope within a
// test) installs them and, at its end, checks that no prompt came that nobody
// expected and that every expected prompt was answered, then removes them. A
// fixture with more set-up derives from the fixture and calls its SetUp() and
// TearDown(). The one place for that check. Headers only.

#include "ScriptedServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace services_testing {

// Fails the running test on a prompt nobody expected or an expected one never shown.
inline void ExpectAllAnswered(const sys::TScriptedServices& services)
{
    EXPECT_TRUE(services.Failures().empty()) << (services.Failures().empty() ? "" : services.Failures().front());
    EXPECT_EQ(services.Pending(), 0u) << services.PendingText();
}

class TScriptedServicesTest : public ::testing::Test {
protected:
    void SetUp() override { services = sys::TScriptedServices::Create()->Install(); }
    void TearDown() override
    {
        ExpectAllAnswered(*services);
        sys::ResetServices();
    }
    std::shared_ptr<sys::TScriptedServices> services;
};

// The same for the life of an object within a test and checks at
// the end that every expected message came and nothing else did.
class TScriptedMessages {
public:
    TScriptedMessages() : FServices(sys::TScriptedServices::Create()->Install()) {}
    ~TScriptedMessages()
    {
        ExpectAllAnswered(*FServices);
        sys::ResetServices();
    }
    TScriptedMessages(const TScriptedMessages&) = delete;
    TScriptedMessages& operator=(const TScriptedMessages&) = delete;
    sys::TScriptedServices& operator*() const { return *FServices; }
    sys::TScriptedServices* operator->() const { return FServices.get(); }

private:
    std::shared_ptr<sys::TScriptedServices> FServices;
};

}  // namespace services_testing
