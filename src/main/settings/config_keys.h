// Section and key names of Config.ini, and the fixed words stored in it.
// Names match without regard to case; stored words compare exactly.
#pragma once

namespace qv::config {

inline constexpr char16_t kGeneral[] = u"General";
inline constexpr char16_t kAutoStart[] = u"AutoStart";
inline constexpr char16_t kTitleBarMode[] = u"TitleBarMode";
inline constexpr char16_t kAutoCloseWindow[] = u"AutoCloseWindow";
inline constexpr char16_t kLanguage[] = u"Language";
inline constexpr char16_t kWindowLocation[] = u"WindowLocation";
inline constexpr char16_t kWindowLocationX[] = u"WindowLocationX";
inline constexpr char16_t kWindowLocationY[] = u"WindowLocationY";

inline constexpr char16_t kCaptureSettings[] = u"CaptureSettings";
inline constexpr char16_t kMouseSelection[] = u"MouseSelection";
inline constexpr char16_t kHookKey[] = u"HookKey";
inline constexpr char16_t kHookMouse[] = u"HookMouse";

inline constexpr char16_t kVoiceSettings[] = u"VoiceSettings";
inline constexpr char16_t kSpeed[] = u"Speed";           // read under this name
inline constexpr char16_t kSpeedWritten[] = u"speed";    // the Options dialog writes this spelling
inline constexpr char16_t kEngine[] = u"Engine";

inline constexpr char16_t kAdvanced[] = u"Advanced";
inline constexpr char16_t kLastHwnd[] = u"LastHwnd";

// Stored words.
inline constexpr char16_t kOff[] = u"0";
inline constexpr char16_t kOn[] = u"1";
inline constexpr char16_t kCtrl[] = u"Ctrl";
inline constexpr char16_t kShift[] = u"Shift";
inline constexpr char16_t kAlt[] = u"Alt";
inline constexpr char16_t kLeft[] = u"Left";
inline constexpr char16_t kRight[] = u"Right";
inline constexpr char16_t kLocationAuto[] = u"Auto";
inline constexpr char16_t kLocationFixed[] = u"Manuel";  // spelled so in every Config.ini

}  // namespace qv::config
