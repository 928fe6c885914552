/*
 * Gives the three float-derived constants one definition that all includers share.
 */
#include "fixedmath/VT_MathDef.h"

namespace VT_MathI {

const VT_Real VT_MathDef::DEG2RAD = VT_Real(0.01745329f);
const VT_Real VT_MathDef::RAD2DEG = VT_Real(57.29577f);
const VT_Real VT_MathDef::QUAN_EPSILON = VT_Real(0.001f);

}  // namespace VT_MathI
