/*
 * Checks the 4 x 4 fixed-point matrix: layout, products, in-place edits, inverse and conversion to
 * single precision. Vectors are rows multiplied from the left, so translation lives in row 3 and a
 * product applies its left factor first. Most tests start from a matrix whose entries count from 1
 * to 16, so a swapped row and column changes the result. Replacing methods overwrite a whole
 * matrix while the in-place ones modify the current one, and the two forms are checked against
 * each other from IDENTITY.
 */
#include "fixedmath/VT_Matrix4.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "fixedmath/FixedTestSupport.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Quaternion.h"

namespace {

using fixedtest::Raw;
using fixedtest::Raws3;
using fixedtest::Raws4;
using fixedtest::RawsOf;
using fixedtest::V3;
using fixedtest::V4;
using VT_MathI::VT_Matrix4;
using VT_MathI::VT_Quaternion;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector3;
using VT_MathI::VT_Vector4;
using L = VT_MathI::VT_MathLib;


// m[r][c] = 4r + c + 1.
VT_Matrix4 Counting() { return {V4(1, 2, 3, 4), V4(5, 6, 7, 8), V4(9, 10, 11, 12), V4(13, 14, 15, 16)}; }

// Compares entry by entry in raw units, for results reached by different chains of truncating
// products, where exact equality would be too strict.
void ExpectNear(const VT_Matrix4& a, const VT_Matrix4& b, std::int64_t tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_LE(std::llabs(a.m[r][c].Raw() - b.m[r][c].Raw()), tolerance)
          << "(" << r << ", " << c << "): " << a.m[r][c].Raw() << " vs " << b.m[r][c].Raw();
    }
  }
}

VT_Vector3 RawV3(std::int64_t x, std::int64_t y, std::int64_t z) { return {Raw(x), Raw(y), Raw(z)}; }

// Flattens row by row, so index 6 is m[1][2], giving the tolerance check plain raw integers.
std::array<std::int64_t, 16> Entries(const VT_Matrix4& m) {
  std::array<std::int64_t, 16> raws{};
  for (int i = 0; i < 16; ++i) raws[i] = m.m[i / 4][i % 4].Raw();
  return raws;
}

// Meant for the replacing methods: m starts as all zeros, so an in-place rotation would have
// nothing to turn.
VT_Matrix4 Built(void (VT_Matrix4::*build)(VT_Real), VT_Real radian) {
  VT_Matrix4 m;
  (m.*build)(radian);
  return m;
}

// For a const type M, m is a const reference, so a method that edits the matrix cannot be called
// and the concept is false.
template <class M>
concept CanTranslate = requires(M& m) { m.Translate(VT_Real(1), VT_Real(2), VT_Real(3)); };

// The shared constants cannot be edited in place.
static_assert(!CanTranslate<decltype(VT_Matrix4::IDENTITY)>);
// Shows that the concept can hold at all; otherwise a mistake in its expression would let the
// assertion above pass unnoticed.
static_assert(CanTranslate<VT_Matrix4>);

TEST(VT_Matrix4, ConstantsStayPutWhenACopyIsEdited) {
  VT_Matrix4 m = VT_Matrix4::IDENTITY;
  m.Translate(VT_Real(1), VT_Real(2), VT_Real(3));
  // m[3][0] is the x translation, the entry that the edit of the copy would have changed had it
  // shared storage.
  EXPECT_EQ(VT_Matrix4::IDENTITY.m[3][0], VT_Real(0));
  EXPECT_EQ(VT_Matrix4::IDENTITY, VT_Matrix4(V4(1, 0, 0, 0), V4(0, 1, 0, 0), V4(0, 0, 1, 0), V4(0, 0, 0, 1)));
  EXPECT_EQ(VT_Matrix4::ZERO, VT_Matrix4());
}

TEST(VT_Matrix4, ArrayConstructorCopiesTheEntries) {
  // The entries live on the heap so that they can be overwritten and then freed while the matrix
  // is still in use.
  auto storage = std::make_unique<VT_Real[][4]>(4);
  // The storage yields a pointer to its first row, but a reference to the whole 4 x 4 array is
  // needed for the constructor call.
  VT_Real(&entries)[4][4] = *reinterpret_cast<VT_Real(*)[4][4]>(storage.get());
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) entries[r][c] = VT_Real(4 * r + c + 1);
  }
  const VT_Matrix4 m(entries);
  entries[1][2] = VT_Real(99);
  storage.reset();  // the caller's array goes; the matrix keeps its own entries
  EXPECT_EQ(m, Counting());
}

TEST(VT_Matrix4, EqualMatricesHashAlike) {
  const VT_Matrix4 a = Counting();
  const VT_Matrix4 b = Counting();
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(VT_Matrix4::IDENTITY.GetHashCode(), VT_Matrix4::IDENTITY.Copy().GetHashCode());
  VT_Matrix4 c = a;
  // Turns the 10 at this place into 77. Equal hashes for unequal matrices are allowed in general,
  // so the last check holds for this pair of values and is no general rule.
  c.m[2][1] = VT_Real(77);
  EXPECT_NE(a, c);
  EXPECT_NE(a.GetHashCode(), c.GetHashCode());
}

TEST(VT_Matrix4, EdgeCases) {
  using fixedtest::Edge;
  const VT_Matrix4 m = Counting();
  VT_Matrix4 t, negated;
  // t starts as all zeros, so the replacing form has to write the diagonal as well as row 3.
  t.TranslateReplace(VT_Real(1), VT_Real(2), VT_Real(3));
  negated.TranslateReplace(VT_Real(-1), VT_Real(-2), VT_Real(-3));
  // At 40 degrees sine and cosine are non-zero and different, so a swapped entry or sign shows.
  const VT_Real theta = L::DegToRad(VT_Real(40));
  VT_Quaternion q;
  q.RotateAxis(VT_Vector3::UNIT_Y, theta);
  VT_Matrix4 fromQuaternion;
  q.ToMatrix4(fromQuaternion);
  const VT_Matrix4 ry = Built(&VT_Matrix4::RotateYReplace, theta);
  VT_Matrix4 turned = VT_Matrix4::IDENTITY;
  turned.RotateY(theta);
  VT_Matrix4 axis;
  axis.RotateAxisReplace(VT_Vector3::UNIT_Z, theta);
  VT_Quaternion euler;
  euler.FromEulerAngle(VT_Real(10), VT_Real(20), VT_Real(30));
  VT_Matrix4 tr, translation;
  // Sets translation and rotation together; after NoRotate the matrix must equal a pure
  // translation, with no trace of the three angles.
  tr.SetTR(V3(4, 5, 6), euler);
  tr.NoRotate();
  translation.TranslateReplace(V3(4, 5, 6));
  VT_Matrix4 rz = Built(&VT_Matrix4::RotateZReplace, theta);
  rz.Inverse();
  VT_Matrix4 projective = VT_Matrix4::IDENTITY;
  // With m[3][3] at 0 the origin gets w = 0. The divisor then becomes raw 1, so the raw 3 in
  // m[3][0] comes out as 3, raw 30000.
  projective.m[3][3] = VT_Real(0);
  projective.m[3][0] = Raw(3);

  // Products with IDENTITY must be exact, while rows that compare two ways of computing a rotation
  // allow some raw units. The signs in the RotateYReplace rows fix the direction of turn for row
  // vectors.
  fixedtest::ExpectTable({
      Edge("IDENTITY x M", VT_Matrix4::IDENTITY * m, m),
      Edge("M x IDENTITY", m * VT_Matrix4::IDENTITY, m),
      Edge("v x IDENTITY", V4(1, 2, 3, 4) * VT_Matrix4::IDENTITY, V4(1, 2, 3, 4)),
      Edge("the rows constructor: m[1][2] is 7", m.m[1][2], VT_Real(7)),
      Edge("GetRow(2)", m.GetRow(2), V4(9, 10, 11, 12)),
      Edge("the indexer takes a column", m[2], V4(3, 7, 11, 15)),
      Edge("TranslateReplace(1, 2, 3) moves the origin", t.Transform(VT_Vector3::ZERO), V3(1, 2, 3)),
      Edge("TransformNormal ignores the translation", t.TransformNormal(VT_Vector3::ZERO), VT_Vector3::ZERO),
      Edge("RotateYReplace is ToMatrix4 of RotateAxis(UNIT_Y) within 40 raw",
           fixedtest::Within(Entries(ry), Entries(fromQuaternion), 40), true),
      Edge("RotateYReplace: m[0][2] is -sin", ry.m[0][2], -L::Sin(theta)),
      Edge("RotateYReplace: m[2][0] is +sin", ry.m[2][0], L::Sin(theta)),
      Edge("RotateY applied to IDENTITY", turned, ry),
      Edge("RotateAxisReplace(UNIT_Z) is RotateZReplace", axis, Built(&VT_Matrix4::RotateZReplace, theta)),
      Edge("NoRotate after SetTR leaves the translation", tr, translation),
      Edge("Inverse of a translation", t.InverseCopy(), negated),
      Edge("Inverse of RotateZReplace(t) is RotateZReplace(-t) within 5 raw",
           fixedtest::Within(Entries(rz), Entries(Built(&VT_Matrix4::RotateZReplace, -theta)), 5), true),
      Edge("Transpose twice", m.TransposeCopy().TransposeCopy(), m),
      Edge("a projective w of 0 divides by raw 1", projective.Transform(VT_Vector3::ZERO), RawV3(30000, 0, 0)),
      Edge("to single precision and back", VT_Matrix4(static_cast<platform::engine::Matrix4x4>(m)), m),
  });
}

TEST(VT_Matrix4, RowsAndColumns) {
  const VT_Matrix4 m = Counting();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], VT_Real(4 * r + c + 1));
  }
  EXPECT_EQ(m.GetRow(2), V4(9, 10, 11, 12));
  // The indexer returns a column while m.m[r] is a row: m[2] is (3, 7, 11, 15), not (9, 10, 11,
  // 12).
  EXPECT_EQ(m[2], V4(3, 7, 11, 15));
  EXPECT_EQ(m.GetColumn(2), V4(3, 7, 11, 15));
  VT_Matrix4 s = m;
  s.SetColumn(0, V4(0, 0, 0, 0));
  // Row 3 was (13, 14, 15, 16); only its first entry belongs to column 0.
  EXPECT_EQ(s.GetRow(3), V4(0, 14, 15, 16));
  // Sixteen scalars are taken row by row, so the seventh lands in row 1, column 2.
  EXPECT_EQ(VT_Matrix4(Raw(1), Raw(2), Raw(3), Raw(4), Raw(5), Raw(6), Raw(7), Raw(8), Raw(9), Raw(10), Raw(11),
                       Raw(12), Raw(13), Raw(14), Raw(15), Raw(16))
                .m[1][2]
                .Raw(),
            7);
}

TEST(VT_Matrix4, IndicesOutsideTheMatrixRaiseBeforeAnyAccess) {
  VT_Matrix4 m = Counting();
  const VT_Matrix4 before = m;
  // Covers both immediate neighbours of the range 0 to 3 and one index far outside it.
  for (int bad : {-1, 4, 1000}) {
    EXPECT_THROW(m.GetRow(bad), std::out_of_range) << bad;
    EXPECT_THROW(m.GetColumn(bad), std::out_of_range) << bad;
    EXPECT_THROW(m[bad], std::out_of_range) << bad;
    EXPECT_THROW(m.SetRow(bad, VT_Vector4::ONE), std::out_of_range) << bad;
    EXPECT_THROW(m.SetColumn(bad, VT_Vector4::ONE), std::out_of_range) << bad;
  }
  // The rejected setters must not have stored anything before raising.
  EXPECT_EQ(m, before);
}

TEST(VT_Matrix4, ProductsAndTransforms) {
  const VT_Matrix4 m = Counting();
  // Adds rows 0 and 3: 1 + 13 = 14, 2 + 14 = 16, 3 + 15 = 18, 4 + 16 = 20.
  EXPECT_EQ(V4(1, 0, 0, 1) * m, V4(14, 16, 18, 20));
  EXPECT_EQ(V3(1, 0, 0) * m, V3(14, 16, 18)) << "w taken as 1, no division";
  // Row 0 times column 0: 1 x 1 + 2 x 5 + 3 x 9 + 4 x 13 = 90.
  EXPECT_EQ((m * m).m[0][0], VT_Real(90));

  VT_Matrix4 t;
  t.TranslateReplace(VT_Real(1), VT_Real(2), VT_Real(3));
  // With the translation applied, w = 1 would have given (2, 3, 4, 1).
  EXPECT_EQ(t.transformNormal(V4(1, 1, 1, 1)), V4(1, 1, 1, 1)) << "no translation";
  EXPECT_EQ(t.m[3][0], VT_Real(1)) << "transformNormal leaves the matrix";
  // The incoming w of 5 is not carried through; the result has w = 1.
  EXPECT_EQ(t.RotateVec4(V4(1, 1, 1, 5)), V4(1, 1, 1, 1));

  // w = 0 divides by the raw value 1.
  VT_Matrix4 projective = VT_Matrix4::IDENTITY;
  projective.m[3][3] = VT_Real(0);
  EXPECT_EQ(RawsOf(projective.Transform(VT_Vector3::ZERO)), (Raws3{0, 0, 0}));

  EXPECT_EQ((m + VT_Real(1)).m[0][0], VT_Real(2));
  // 1 / 0.0001 is 10000, so a zero divisor gives large entries instead of an error.
  EXPECT_EQ((m / VT_Real(0)).m[0][0], VT_Real(10000)) << "a zero divisor reads as raw 1";
  EXPECT_EQ((-m).m[3][3], VT_Real(-16));
  EXPECT_EQ((m - m), VT_Matrix4::ZERO);
}

TEST(VT_Matrix4, InPlaceRotationsMatchTheirReplacingForms) {
  const VT_Real theta = L::DegToRad(VT_Real(40));
  VT_Matrix4 turned = VT_Matrix4::IDENTITY;
  turned.RotateX(theta);
  // Exact equality is fair here, since multiplying by IDENTITY loses no digits.
  EXPECT_EQ(turned, Built(&VT_Matrix4::RotateXReplace, theta));
  turned = VT_Matrix4::IDENTITY;
  turned.RotateZ(theta);
  EXPECT_EQ(turned, Built(&VT_Matrix4::RotateZReplace, theta));

  VT_Matrix4 axis = VT_Matrix4::IDENTITY;
  axis.RotateAxis(VT_Vector3::UNIT_X, theta);
  EXPECT_EQ(axis, Built(&VT_Matrix4::RotateXReplace, theta));

  // Ry(yaw) x Rx(pitch) x Rz(roll).
  const VT_Real yaw = Raw(3000), pitch = Raw(-2000), roll = Raw(5000);
  VT_Matrix4 ypr;
  ypr.RotateYawPitchRoll(yaw, pitch, roll);
  // The angles differ in size and sign, so another order of the factors would miss by far more
  // than 3 raw. That margin covers the truncation in the two matrix products.
  ExpectNear(ypr,
             Built(&VT_Matrix4::RotateYReplace, yaw) * Built(&VT_Matrix4::RotateXReplace, pitch) *
                 Built(&VT_Matrix4::RotateZReplace, roll),
             3);
}

TEST(VT_Matrix4, InPlaceEdits) {
  const VT_Real theta = L::DegToRad(VT_Real(25));
  // A rotation with a translation: the translation row is negated as it stands.
  VT_Matrix4 both = Built(&VT_Matrix4::RotateZReplace, theta);
  // Adds to row 3 without turning the offset by the rotation already there.
  both.Translate(V3(1, 2, 3));
  both.Inverse();
  EXPECT_EQ(both.GetRow(3), V4(-1, -2, -3, 1));

  const VT_Matrix4 m = Counting();
  EXPECT_EQ(m.TransposeCopy().GetRow(0), V4(1, 5, 9, 13));

  VT_Matrix4 scaled = m;
  scaled.Scale(VT_Real(2), VT_Real(3), VT_Real(4));
  // Scale multiplies whole rows: row 1 is (5, 6, 7, 8) times 3. Row 3, the translation, keeps its
  // values.
  EXPECT_EQ(scaled.GetRow(1), V4(15, 18, 21, 24));
  EXPECT_EQ(scaled.GetRow(3), V4(13, 14, 15, 16));
  VT_Matrix4 diagonal;
  diagonal.ScaleReplace(V3(2, 3, 4));
  // Scaling in place equals multiplying by the diagonal matrix from the left. Row 3 agrees only if
  // the diagonal's last entry is 1.
  EXPECT_EQ(diagonal * m, scaled);

  VT_Matrix4 moved = m;
  moved.TranslateX(VT_Real(1));
  moved.TranslateZ(VT_Real(-1));
  moved.NoTranslate();
  // Row 3 is reset as a whole, including m[3][3], which held 16 before.
  EXPECT_EQ(moved.GetRow(3), V4(0, 0, 0, 1));
}

TEST(VT_Matrix4, SinglePrecisionKeepsEntriesInPlace) {
  const VT_Matrix4 m = Counting();
  // The whole numbers 1 to 16 are exact in single precision, so the entries can be compared with
  // no tolerance.
  const auto f = static_cast<platform::engine::Matrix4x4>(m);
  EXPECT_EQ(f(1, 2), 7.0f);
  EXPECT_EQ(f.GetColumn(3), platform::engine::Vector4(4.0f, 8.0f, 12.0f, 16.0f));
  EXPECT_THROW(f(4, 0), std::out_of_range);
}

}  // namespace
