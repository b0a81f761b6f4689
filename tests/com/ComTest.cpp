/*
 * Checks the COM helpers: OleVariant keeps the kind it was built with, converts only where no
 * value is lost, and otherwise throws EVariantError. CoInitialize nesting is counted per thread,
 * and EOleException is caught as a sys::Exception.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ComObj.h"
#include "Variants.h"

namespace {

using com::OleVariant;

TEST(OleVariantTest, RemembersWhatItHoldsAndConvertsBetweenNumbers)
{
    struct Case {
        OleVariant v;
        com::TVarType type;
        const char* text;
    };
    // Each case pairs a variant with its kind and its debug text, "Kind value". An int16_t
    // argument gives Smallint just as SmallInt does, and a character string gives OleStr.
    const Case cases[] = {
        {OleVariant(), com::varEmpty, "Empty"},
        {OleVariant(0.16), com::varDouble, "Double 0.16"},
        {OleVariant::SmallInt(1), com::varSmallint, "Smallint 1"},
        {OleVariant(std::int16_t(0)), com::varSmallint, "Smallint 0"},
        {OleVariant::Integer(7), com::varInteger, "Integer 7"},
        {OleVariant("/tmp/a b.KR_PRT"), com::varOleStr, "OleStr /tmp/a b.KR_PRT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.VarType(), c.type) << c.text;
        EXPECT_EQ(c.v.DebugText(), c.text);
    }
    EXPECT_EQ(OleVariant::SmallInt(1).AsDouble(), 1.0);
    EXPECT_EQ(OleVariant(3.0).AsInteger(), 3);
    EXPECT_EQ(OleVariant(std::string("p")).AsString(), "p");
    EXPECT_FALSE(OleVariant(1.0) == OleVariant::Integer(1));  // the kind counts
}

TEST(OleVariantTest, RefusesConversionsThatLoseTheValue)
{
    EXPECT_THROW(OleVariant(2.5).AsInteger(), com::EVariantError);
    // A whole double still throws when it is this large.
    EXPECT_THROW(OleVariant(1e12).AsInteger(), com::EVariantError);
    EXPECT_THROW(OleVariant().AsDouble(), com::EVariantError);
    // A string holding a number is not parsed into a double.
    EXPECT_THROW(OleVariant("1").AsDouble(), com::EVariantError);
    EXPECT_THROW(OleVariant(1.0).AsString(), com::EVariantError);
}

TEST(ComInitTest, CountsNestedInitialisationPerThread)
{
    EXPECT_FALSE(com::IsComInitialized());
    EXPECT_EQ(com::CoInitialize(), com::S_OK);
    // The nested call reports S_FALSE, and initialisation lasts until as many CoUninitialize calls
    // balance it.
    EXPECT_EQ(com::CoInitialize(), com::S_FALSE);
    com::CoUninitialize();
    EXPECT_TRUE(com::IsComInitialized());
    com::CoUninitialize();
    EXPECT_FALSE(com::IsComInitialized());
    com::CoUninitialize();  // unbalanced: stays uninitialised
    EXPECT_FALSE(com::IsComInitialized());
}

TEST(EOleExceptionTest, CarriesTheHostMessageAsASystemException)
{
    try {
        throw com::EOleException("Part not found", 42);
    } catch (const sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Part not found");
        EXPECT_EQ(dynamic_cast<const com::EOleException&>(e).ErrorCode(), 42);
    }
}

}  // namespace
