/*
 * Lays out the COM interfaces through which a caller finds the current media session, reads it and
 * steers it. Control starts at the statics interface, whose asynchronous request yields the
 * manager; the manager hands out a session, and the session gives media properties asynchronously
 * but timeline and playback info directly. Transport calls on the session are asynchronous too and
 * report a boolean once they complete. Interface pointers and HSTRINGs received through out
 * parameters belong to the caller, who must release or delete them. The order of the virtual
 * methods is the contract here, so entries may not be moved or dropped, even ones nobody calls.
 */
#pragma once
// Windows.Media.Control: the system's media sessions (whatever player Windows reports as
// current), their media properties, timeline, playback info and transport methods. Method
// order and IIDs as the Windows SDK's metadata has them; the parameterised operations'
// IIDs follow from their type signatures. Wine has no such class: activating it fails,
// which the media watcher takes as "no session".
#include <windows.h>
#include <inspectable.h>

#include <cstdint>

#include "platform/winrt_foundation.h"
#include "platform/winrt_storage_streams.h"

namespace orlu::winrt {

// The runtime takes a class name as an HSTRING, so this text has to be wrapped in one before the
// factory can be asked for.
inline constexpr wchar_t MEDIA_SESSION_MANAGER_CLASS[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

// The operation aliases and the interfaces below name these types before their definitions;
// pointers to them need no more than a declaration.
struct IMediaSession;
struct IMediaSessionManager;
struct IMediaProperties;
struct ITimelineProperties;
struct IPlaybackInfo;
struct IPlaybackControls;

using ManagerOperation = IAsyncOperation<IMediaSessionManager*>;
using ManagerCompletedHandler = AsyncOperationCompletedHandler<IMediaSessionManager*>;
using PropertiesOperation = IAsyncOperation<IMediaProperties*>;
using PropertiesCompletedHandler = AsyncOperationCompletedHandler<IMediaProperties*>;
using BoolOperation = IAsyncOperation<boolean>;
using BoolCompletedHandler = AsyncOperationCompletedHandler<boolean>;
// IReference<Boolean>: declared on its own, since boolean and BYTE are one C++ type and
// IReference<UInt8> has an IID of its own.
struct BoolReference : IInspectable {
    // Same layout as an IReference with a one-byte value. Being a distinct type lets it carry its
    // own IID: an alias of IReference<boolean> would be the same type as ByteReference, and
    // declaring a second IID for that would not compile.
    virtual HRESULT STDMETHODCALLTYPE get_Value(boolean* value) = 0;
};

// GlobalSystemMediaTransportControlsSessionPlaybackStatus
enum class PlaybackStatus : int32_t { Closed = 0, Opened = 1, Changing = 2, Stopped = 3, Playing = 4, Paused = 5 };

// Windows.Foundation.EventRegistrationToken
struct EventToken {
    // The add_ methods fill this in and the matching remove_ method takes it back by value, so it
    // has to stay exactly one 64-bit integer. Keep the token for as long as the handler is
    // registered.
    int64_t value;
};

// IGlobalSystemMediaTransportControlsSessionManagerStatics
struct IMediaSessionManagerStatics : IInspectable {
    // The HRESULT only tells whether the request started. The manager comes from GetResults on the
    // operation, once that has completed.
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(ManagerOperation** operation) = 0;
};

// IGlobalSystemMediaTransportControlsSessionManager
struct IMediaSessionManager : IInspectable {
    // A successful call can still give a null session when there is no current one, so check the
    // pointer as well as the HRESULT.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(IMediaSession** session) = 0;
    // The list is typed as its base interface, which is enough to release it. Reading its elements
    // would need the proper vector view type and its IID.
    virtual HRESULT STDMETHODCALLTYPE GetSessions(IInspectable** sessions) = 0;
    // The handler parameter is a bare IUnknown, so the compiler can't check what is passed. The
    // object must implement the event's own delegate interface, with Invoke right after the three
    // IUnknown methods.
    virtual HRESULT STDMETHODCALLTYPE add_CurrentSessionChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_CurrentSessionChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SessionsChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SessionsChanged(EventToken token) = 0;
};

// IGlobalSystemMediaTransportControlsSession
struct IMediaSession : IInspectable {
    // Counting from zero, the three IUnknown and three IInspectable methods take slots 0 to 5, so
    // this is slot 6 and TryPlayAsync, four entries on, is slot 10. Removing an entry in between
    // would make every later call reach the wrong method.
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* id) = 0;
    // The one read on the session that has to be waited for; the timeline and playback getters
    // below return their objects at once.
    virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(PropertiesOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(ITimelineProperties** timeline) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IPlaybackInfo** info) = 0;
    // Success has two levels in the Try methods: the HRESULT says the request was issued, and the
    // boolean from GetResults says whether it was accepted. A caller that checks only the first
    // can miss a refusal.
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(BoolOperation** operation) = 0;
    // The mode is an enumeration in the runtime's metadata and is passed here as its 32-bit
    // integer, which has the same binary form.
    virtual HRESULT STDMETHODCALLTYPE TryChangeAutoRepeatModeAsync(int32_t mode, BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackRateAsync(double rate, BoolOperation** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeShuffleActiveAsync(boolean active, BoolOperation** operation) = 0;
    // The position in 100-ns ticks.
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackPositionAsync(int64_t position, BoolOperation** operation) = 0;
    // The three events below are separate registrations, each with its own token. A token must go
    // back to the remove method of the same event on the same session.
    virtual HRESULT STDMETHODCALLTYPE add_TimelinePropertiesChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_TimelinePropertiesChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PlaybackInfoChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PlaybackInfoChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_MediaPropertiesChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_MediaPropertiesChanged(EventToken token) = 0;
};

// IGlobalSystemMediaTransportControlsSessionMediaProperties
struct IMediaProperties : IInspectable {
    // Each string getter hands over an HSTRING for the caller to delete. A null HSTRING is the
    // runtime's empty string, not an error.
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(int32_t* value) = 0;
    // Genres are a collection and the playback type an optional value; both are kept as
    // IInspectable pointers, which preserves the slots of the getters after them.
    virtual HRESULT STDMETHODCALLTYPE get_Genres(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
    // This gives a reference to the picture, not its bytes: the stream still has to be opened and
    // read. The pointer can be null when the player supplies no thumbnail.
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IRandomAccessStreamReference** value) = 0;
};

// IGlobalSystemMediaTransportControlsSessionTimelineProperties; TimeSpan and DateTime are
// single 64-bit tick counts.
struct ITimelineProperties : IInspectable {
    // The time spans count 100-ns ticks, 10,000,000 to the second. With a start of 0 and an end of
    // 2,400,000,000 the media runs 240 seconds.
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(int64_t* ticks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(int64_t* ticks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(int64_t* ticks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(int64_t* ticks) = 0;
    // The position held at the last update, not a running clock. If it reads 300,000,000 (30 s)
    // and the update was 5 s ago, a session playing at normal speed is now near 350,000,000.
    virtual HRESULT STDMETHODCALLTYPE get_Position(int64_t* ticks) = 0;
    // An absolute time in UTC rather than a span, counted in the same units and from the same
    // epoch as FILETIME, so it can be compared with the system time in that form.
    virtual HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(int64_t* universal_time) = 0;
};

// IGlobalSystemMediaTransportControlsSessionPlaybackInfo
struct IPlaybackInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Controls(IPlaybackControls** controls) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(PlaybackStatus* status) = 0;
    // This and the next two getters return boxed optional values: a null pointer with a successful
    // HRESULT means that the player reported none.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** value) = 0;
    // Three outcomes are possible: a null reference for unknown, or a reference whose get_Value
    // gives on or off. Check for null before calling get_Value.
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleActive(BoolReference** value) = 0;
};

// IGlobalSystemMediaTransportControlsSessionPlaybackControls
struct IPlaybackControls : IInspectable {
    // All fifteen getters share one signature, so swapping two of them would still compile and
    // quietly answer with another control's flag. Each writes a single byte.
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayPauseToggleEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRepeatEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackRateEnabled(boolean* value) = 0;
    // Tells whether the session accepts TryChangePlaybackPositionAsync; ask before offering a
    // seek.
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackPositionEnabled(boolean* value) = 0;
};

} // namespace orlu::winrt

// The macro ties an IID to a type so that __uuidof finds it. It specialises templates from the
// global namespace, which is why these lines follow the closing brace and spell out the full
// names.
__CRT_UUID_DECL(orlu::winrt::IMediaSessionManagerStatics, 0x2050c4ee, 0x11a0, 0x57de, 0xae, 0xd7, 0xc9, 0x7c, 0x70,
                0x33, 0x82, 0x45)
__CRT_UUID_DECL(orlu::winrt::IMediaSessionManager, 0xcace8eac, 0xe86e, 0x504a, 0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce,
                0x49)
__CRT_UUID_DECL(orlu::winrt::IMediaSession, 0x7148c835, 0x9b14, 0x5ae2, 0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8)
__CRT_UUID_DECL(orlu::winrt::IMediaProperties, 0x68856cf6, 0xadb4, 0x54b2, 0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac,
                0xb6)
__CRT_UUID_DECL(orlu::winrt::ITimelineProperties, 0xede34136, 0x6f25, 0x588d, 0x8e, 0xcf, 0xea, 0x5b, 0x67, 0x35, 0xaa,
                0xa5)
__CRT_UUID_DECL(orlu::winrt::IPlaybackInfo, 0x94b4b6cf, 0xe8ba, 0x51ad, 0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27)
__CRT_UUID_DECL(orlu::winrt::IPlaybackControls, 0x6501a3e6, 0xbc7a, 0x503a, 0xbb, 0x1b, 0x68, 0xf1, 0x58, 0xf3, 0xfb,
                0x03)
__CRT_UUID_DECL(orlu::winrt::ManagerOperation, 0x3eec115e, 0x7346, 0x5c27, 0x8c, 0x5f, 0xda, 0x78, 0x51, 0x4a, 0x27,
                0x7b)
__CRT_UUID_DECL(orlu::winrt::ManagerCompletedHandler, 0x10f0074e, 0x923d, 0x5510, 0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54,
                0xca, 0x0e)
__CRT_UUID_DECL(orlu::winrt::PropertiesOperation, 0xb185e6f3, 0xe0d8, 0x51cb, 0x91, 0x3f, 0xc9, 0x8d, 0x48, 0xc9, 0x3c,
                0x46)
__CRT_UUID_DECL(orlu::winrt::PropertiesCompletedHandler, 0x84593a3d, 0x951a, 0x55b6, 0x83, 0x53, 0x52, 0x05, 0xe5,
                0x77, 0x79, 0x7b)
__CRT_UUID_DECL(orlu::winrt::BoolOperation, 0xcdb5efb3, 0x5788, 0x509d, 0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a)
__CRT_UUID_DECL(orlu::winrt::BoolCompletedHandler, 0xc1d3d1a2, 0xae17, 0x5a5f, 0xb5, 0xa2, 0xbd, 0xcc, 0x88, 0x44,
                0x88, 0x9a)
__CRT_UUID_DECL(orlu::winrt::BoolReference, 0x3c00fd60, 0x2950, 0x5939, 0xa2, 0x1a, 0x2d, 0x12, 0xc5, 0xa0, 0x1b, 0x8a)
