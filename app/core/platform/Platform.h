#pragma once

namespace vexlo {

class AppInfo;
class AudioOutput;
class Clipboard;
class Clock;
class Haptics;
class KeychainItem;
class Notifications;
class Paths;
class Preferences;
class ProcessRunner;
class SystemAppearance;
class UrlOpener;
class VoiceAudio;

// The native services the host registers before the application starts. The host (or a
// test) owns the implementations; the application only borrows them.
struct Platform {
    Preferences *preferences = nullptr;
    KeychainItem *keychain = nullptr;
    UrlOpener *urls = nullptr;
    Clipboard *clipboard = nullptr;
    AppInfo *appInfo = nullptr;
    Paths *paths = nullptr;
    ProcessRunner *processes = nullptr;
    Clock *clock = nullptr;
    Notifications *notifications = nullptr;
    AudioOutput *audio = nullptr;
    SystemAppearance *appearance = nullptr; // optional: without it the desktop says nothing
    VoiceAudio *voice = nullptr;            // optional: without it nothing records or plays
    Haptics *haptics = nullptr;             // optional: desktops give no touch feedback

    // Whether the system honours the quarantine attribute on downloaded files (macOS). Where
    // it has no such attribute, downloaded files are opened without marking them.
    bool quarantinesDownloads = false;

    // Whether the application runs as a bundle that an update can replace in place (macOS:
    // disk image, bundle swap, relaunch). Elsewhere a downloaded update is handed to the
    // system to open, and the user installs it.
    bool swapsAppBundle = false;
};

} // namespace vexlo
