// The fixed-point arithmetic primitives of the native library "common": plain
// machine numbers in and out, raw values scaled by 10000. Products and quotients
// are formed in 128 bits and truncate toward zero; results outside 64 bits wrap;
// a zero divisor gives 0. Pure; callable from any thread.
#pragma once

#include <cstdint>

namespace platform::native {

std::int64_t RealAddInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealSubInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealModInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealMulInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealDivInt64Int64(std::int64_t lA, std::int64_t lB);
double RealDivInt64Int64_Double(std::int64_t lA, std::int64_t lB);
std::int64_t RealDivInt64Special(std::int64_t lA, std::int64_t lB);
std::int64_t RealMulFloatInt64(float fA, std::int64_t lB);
std::int64_t RealMulDoubleInt64(double fA, std::int64_t lB);
std::int64_t RealMulWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealDivWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealLargerWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealSmallerWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealLargerEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealSmallerEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
bool RealNotEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB);
std::int64_t RealDegreeAppr(std::int64_t vy, std::int64_t vx);
float Vector3SquareLength(std::int64_t x, std::int64_t y, std::int64_t z);

}  // namespace platform::native
