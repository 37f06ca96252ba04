// Functions of the toolchain's JavaScript library that SDL2's sound code (built from source, not as
// the toolchain's own port) calls from its inline JavaScript: named here so that the link keeps them.
mergeInto(LibraryManager.library, {
  countermarch_keep_sound_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  countermarch_keep_sound_helpers: function () {},
});
