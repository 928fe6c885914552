/*
 * Decode decrypts before it unzips, because the archive lies inside the scrambled bytes;
 * InstallContentDecoding hands it to the file helper.
 */
#include "resources/ContentDecoding.h"

#include "framework/data/FileHelper.h"
#include "resources/VT_qorCrypt.h"
#include "resources/qorUtil.h"

namespace res {
namespace {

fw::Bytes Decode(fw::Bytes raw) { return qor::qorUtil::UnZip(qor::VT_qorCrypt::decrypt(std::move(raw))); }

}  // namespace

void InstallContentDecoding() { fw::FileHelper::SetContentDecoder(&Decode); }

}  // namespace res
