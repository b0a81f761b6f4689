/*
 * Measures a font given in pixels: the height becomes a negative point size, which becomes a cell
 * height again, and the platform's font-metrics service measures that. Every failure goes through
 * TextMetricFailed, which shows an error box and returns metrics with Ok false.
 */
#include "FontUtils.h"

#include <climits>
#include <cstdlib>
#include <exception>

namespace FontUtils {

namespace {

// a * b / c rounded to the nearest whole number, as the platform's MulDiv does.
long long MulDiv(long long a, long long b, long long c) { return (a * b + c / 2) / c; }

}  // namespace

sys::TFontMetrics TextMetricFailed()
{
    sys::MessageDlg("Get Text Metric failed", sys::TMsgDlgType::mtError, sys::TMsgDlgButtons::OK);
    sys::TFontMetrics zero;
    zero.Ok = false;
    return zero;
}

sys::TFontMetrics GetTextMetric(int Height, const std::string& FontName)
{
    sys::IFontMetricsService& service = *sys::Services().FontMetrics;
    const int ppi = service.PixelsPerInch();
    if (ppi <= 0) return TextMetricFailed();
    // At 96 ppi, Height 16 gives -12 and a cell height of 16. Height 13 gives -9 (9.75 truncated)
    // and a cell height of only 12.
    const long long size = -(static_cast<long long>(Height) * 72) / ppi;  // toward zero
    const long long cell = MulDiv(std::llabs(size), ppi, 72);
    // Checked before the narrowing cast to int.
    if (cell > INT_MAX) return TextMetricFailed();
    sys::TFontMetrics metrics;
    try {
        metrics = service.Metrics(FontName, static_cast<int>(cell));
    } catch (const std::exception&) {
        return TextMetricFailed();
    }
    if (!metrics.Ok) return TextMetricFailed();
    return metrics;
}

sys::TFontMetrics GetAltiumTextMetric(int AltiumTextSizeInMils, const std::string& FontName)
{
    return GetTextMetric(AltiumTextSizeInMils, FontName);
}

}  // namespace FontUtils
