// Installs the content decoding into the framework's file reader: unscramble,
// then take the first entry of a zip archive. Called once at start-up, before
// the first content file is read.
#pragma once

namespace res {

void InstallContentDecoding();

}  // namespace res
