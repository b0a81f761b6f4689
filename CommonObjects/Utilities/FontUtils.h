#pragma once
// FontUtils: the metrics of a font about a given number of pixels high, as the
// platform's font-metrics service measures them (platform/system Services.h).
// The text sizing of the elements (PcbObjectList.h) measures through here.

#include "Services.h"

#include <string>

namespace FontUtils {

// The metrics of the font FontName whose point size is -(Height * 72) div the
// screen's pixels per inch (toward zero), that is a font about Height pixels
// high: the service is asked for the cell height MulDiv(|size|, ppi, 72). A
// failure to measure shows the error box "Get Text Metric failed" and gives
// metrics that are all zero (Ok false).
sys::TFontMetrics GetTextMetric(int Height, const std::string& FontName);
sys::TFontMetrics GetAltiumTextMetric(int AltiumTextSizeInMils, const std::string& FontName);
// The failure of a measurement: the error box, and metrics all zero.
sys::TFontMetrics TextMetricFailed();

}  // namespace FontUtils
