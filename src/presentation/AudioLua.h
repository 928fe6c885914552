// The sound's script interface: `view.AudioManager`, `view.MusicTurntable`,
// `view.SoundWrap`, `view.SoundTrack`, `view.AudioEventPoster` and the
// engine's `platform.engine.AudioSource` and `platform.engine.AudioJournal`.
// Part of the presentation's script libraries; needs the UI stand-in's
// component bindings first.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace view {

void RegisterAudioLua(platform::lua::LuaEnv& env);

}  // namespace view
