#include "TorvaneModel.h"

#include <cmath>
#include <numbers>

namespace TorvaneX {

TMatrix4 IdentityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

TMatrix4 MultiplyMatrix(const TMatrix4& a, const TMatrix4& b) {
    TMatrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = s;
        }
    return r;
}

TPoint3 TransformPoint(const TMatrix4& m, const TPoint3& p) {
    return {m[0] * p.X + m[1] * p.Y + m[2] * p.Z + m[3], m[4] * p.X + m[5] * p.Y + m[6] * p.Z + m[7],
            m[8] * p.X + m[9] * p.Y + m[10] * p.Z + m[11]};
}

TMatrix4 TranslationMatrix(double x, double y, double z) {
    TMatrix4 m = IdentityMatrix();
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

bool RotationMatrix(const TPoint3& axis, const TPoint3& point, double angle, TMatrix4& result) {
    const double len = std::sqrt(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
    if (!std::isfinite(len) || len == 0 || !std::isfinite(angle) || !std::isfinite(point.X) ||
        !std::isfinite(point.Y) || !std::isfinite(point.Z))
        return false;
    const double x = axis.X / len, y = axis.Y / len, z = axis.Z / len;
    // Whole quarter turns are exact, so that a flip keeps coordinates of any size
    // (sin(pi) is not 0 in doubles, and a large offset times it is no small error).
    double c = std::cos(angle), s = std::sin(angle);
    const double quarters = angle / (std::numbers::pi / 2);
    if (quarters == std::nearbyint(quarters) && std::fabs(quarters) < 1e15) {
        static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        const auto k = static_cast<std::size_t>(((static_cast<long long>(quarters) % 4) + 4) % 4);
        c = kCos[k];
        s = kSin[k];
    }
    const double t = 1 - c;
    // Rodrigues: R = cI + s[k]x + t kk^T
    const double r[9] = {c + t * x * x,     t * x * y - s * z, t * x * z + s * y,
                         t * x * y + s * z, c + t * y * y,     t * y * z - s * x,
                         t * x * z - s * y, t * y * z + s * x, c + t * z * z};
    TMatrix4 m = IdentityMatrix();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * i + j] = r[3 * i + j];
    // about the line through `point`: p' = R (p - q) + q
    const double q[3] = {point.X, point.Y, point.Z};
    for (int i = 0; i < 3; ++i) {
        double rq = 0;
        for (int j = 0; j < 3; ++j)
            rq += r[3 * i + j] * q[j];
        m[4 * i + 3] = q[i] - rq;
    }
    result = m;
    return true;
}

TPoint3 TSketchFrame::ToWorld(double x, double y) const {
    return {Origin.X + x * XAxis.X + y * YAxis.X, Origin.Y + x * XAxis.Y + y * YAxis.Y,
            Origin.Z + x * XAxis.Z + y * YAxis.Z};
}

}  // namespace TorvaneX
