#pragma once
// Shared set-up of the host tests: COM initialised, a clean server, a
// connected and initialised instance, and a scratch folder of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostInstance.h"
#include "ScratchTesting.h"
#include "TorvaneDocument.h"
#include "TorvaneServer.h"
#include "TorvaneX.h"

namespace torvane_test {

using namespace TorvaneX;

using host_tools::ConnectInstance;

class TorvaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvaneServer().Reset();
        folder = scratch_testing::ScratchFolder("torvane");
    }
    void TearDown() override { TorvaneServer().Reset(); }

    // A connected, initialised instance: the main one or a private one.
    std::shared_ptr<IKRRoot> Connect(TConnectKind kind, TTorvaneHook& hook) { return ConnectInstance(hook, kind); }
    std::shared_ptr<IKRRoot> NewRoot() { return Connect(ckNewInstance, hook_); }

    // The exact XY plane of a part.
    static std::shared_ptr<IKRDesignPlane> XyPlane(const std::shared_ptr<IKRPartSession>& part)
    {
        auto planes = part->Get_DesignPlanes();
        return std::dynamic_pointer_cast<IKRDesignPlane>(planes->Get_Item(OleVariant::Integer(0)));
    }
    static std::shared_ptr<IKRExtrusionFeature> Boss(const std::shared_ptr<IKRPartSession>& part,
                                                     const std::shared_ptr<IKRSketch>& sketch, double depth,
                                                     bool reverse, const std::string& name)
    {
        return part->Get_Features()->AddExtrudedBoss(sketch, OleVariant(depth), KR_TO_DEPTH, nullptr, nullptr, 0.0,
                                                     KR_ALONG_NORMAL, nullptr, nullptr, reverse,
                                                     OleVariant::SmallInt(0), false, name, "", "");
    }
    static std::shared_ptr<IKRExtrusionFeature> Cut(const std::shared_ptr<IKRPartSession>& part,
                                                    const std::shared_ptr<IKRSketch>& sketch, const std::string& name)
    {
        return part->Get_Features()->AddExtrudedCutout(sketch, OleVariant::SmallInt(1), KR_THROUGH_ALL, nullptr,
                                                       nullptr, 0.0, KR_ALONG_NORMAL, nullptr, nullptr, true,
                                                       OleVariant::SmallInt(0), false, name, "", "");
    }
    // A part with a w x h board from z = 0 down to -t (face 0 its top cap).
    std::shared_ptr<IKRPartSession> Board(const std::shared_ptr<IKRRoot>& root, double w, double h, double t)
    {
        auto part = root->CreateEmptyPart("Board", false);
        auto sketch = part->Get_Sketches()->AddSketch(nullptr, XyPlane(part), "Board Outline");
        sketch->Get_Figures()->AddRectangle(0, 0, w, h);
        Boss(part, sketch, t, true, "Board Outline");
        return part;
    }
    static std::shared_ptr<IKRFace> Face(const std::shared_ptr<IKRPartSession>& part, int index)
    {
        return std::dynamic_pointer_cast<IKRFace>(part->Get_Bodies()->Get_Item(0)->Get_Faces()->Get_Item(index));
    }

    com::TComInitGuard com_;
    TTorvaneHook hook_;
    std::filesystem::path folder;
};

}  // namespace torvane_test
