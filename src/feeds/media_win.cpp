// The Windows media sessions: the session manager of Windows.Media.Control, read on the
// media watcher's thread (multithreaded apartment), and the album art decoded with the
// imaging component. Any failing read gives the field's default; a missing class (Wine)
// means no manager, and the watcher keeps asking every 5 s.
// Media watcher thread only.
#include "feeds/media.h"

#include <windows.h>

#include <wincodec.h>

#include "platform/com_ptr.h"
#include "platform/winrt_activation.h"
#include "platform/winrt_async.h"
#include "platform/winrt_media_control.h"
#include "platform/winrt_string.h"

namespace orlu {
namespace {

using namespace winrt;

constexpr double TICKS_PER_SECOND = 10'000'000.0;

// The pointer to member picks the property, so title, artist and album share one failure path: a
// failed getter gives an empty string.
std::string read_text(IMediaProperties* properties, HRESULT (STDMETHODCALLTYPE IMediaProperties::*getter)(HSTRING*)) {
    HString text;
    if (FAILED((properties->*getter)(text.put()))) return {};
    return text.to_utf8();
}

// A Windows Runtime boolean is a byte, so it is compared with zero. A failed call reads as false,
// the same as a control that the player has disabled.
bool read_flag(IPlaybackControls* controls, HRESULT (STDMETHODCALLTYPE IPlaybackControls::*getter)(boolean*)) {
    boolean value = 0;
    return SUCCEEDED((controls->*getter)(&value)) && value != 0;
}

// A failed call gives 0 s, which the caller cannot tell from a true zero. Ticks are signed, so a
// negative time stays negative.
double read_seconds(ITimelineProperties* timeline, HRESULT (STDMETHODCALLTYPE ITimelineProperties::*getter)(int64_t*)) {
    int64_t ticks = 0;
    if (FAILED((timeline->*getter)(&ticks))) return 0;
    return static_cast<double>(ticks) / TICKS_PER_SECOND;
}

// Fills out in steps. Each early return leaves the later fields as they came in, so out must
// arrive holding its defaults. A success code is not enough for the interfaces: the pointers are
// tested too before they are used.
void read_playback(IMediaSession* session, NowPlaying& out) {
    ComPtr<IPlaybackInfo> info;
    if (FAILED(session->GetPlaybackInfo(info.put())) || !info) return;
    PlaybackStatus status = PlaybackStatus::Closed;
    out.playing = SUCCEEDED(info->get_PlaybackStatus(&status)) && status == PlaybackStatus::Playing;
    ComPtr<IPlaybackControls> controls;
    if (FAILED(info->get_Controls(controls.put())) || !controls) return;
    out.seekable = read_flag(controls.get(), &IPlaybackControls::get_IsPlaybackPositionEnabled);
    // out.shuffle is written only when the player offers the control. Past this point an absent,
    // unreadable or inactive state becomes false alike.
    boolean offered = 0;
    if (FAILED(controls->get_IsShuffleEnabled(&offered)) || !offered) return;
    boolean active = 0;
    // The state arrives boxed, and the box can be null when the player gives no state, so the
    // chain below tests the pointer before it calls get_Value.
    ComPtr<BoolReference> shuffle;
    bool on = SUCCEEDED(info->get_IsShuffleActive(shuffle.put())) && shuffle && SUCCEEDED(shuffle->get_Value(&active)) &&
              active != 0;
    out.shuffle = on;
}

// Shifts the timeline so that the track begins at zero: a start of 10 s, an end of 250 s and a
// position of 40 s give a duration of 240 s and a position of 30 s. The start is kept in out
// because a shifted position can be turned back into the player's own scale only with it; run
// takes it as a parameter for seeking.
void read_timeline(IMediaSession* session, NowPlaying& out) {
    ComPtr<ITimelineProperties> timeline;
    if (FAILED(session->GetTimelineProperties(timeline.put())) || !timeline) return;
    double start = read_seconds(timeline.get(), &ITimelineProperties::get_StartTime);
    double end = read_seconds(timeline.get(), &ITimelineProperties::get_EndTime);
    double position = read_seconds(timeline.get(), &ITimelineProperties::get_Position);
    int64_t updated = 0;
    if (FAILED(timeline->get_LastUpdatedTime(&updated))) updated = 0;
    out.start = start;
    // An end that cannot be read counts as 0 and may lie before the start; the clamp then gives a
    // duration of 0 instead of a negative one. The position below has no such clamp.
    out.duration = std::max(end - start, 0.0);
    out.position = position - start;
    out.last_updated = updated;
}

// shcore's CreateStreamOverRandomAccessStream, which MinGW does not declare.
using CreateStreamOverRandomAccessStreamFn = HRESULT(WINAPI*)(IUnknown*, REFIID, void**);

// The lookup runs once per process, on the first call, and its result is kept even when it is
// nullptr, so a failed lookup is not repeated. The library is not freed, which keeps the returned
// pointer valid.
CreateStreamOverRandomAccessStreamFn stream_wrapper() {
    static CreateStreamOverRandomAccessStreamFn fn = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<CreateStreamOverRandomAccessStreamFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "CreateStreamOverRandomAccessStream")))
                      : nullptr;
    }();
    return fn;
}

// Opens the thumbnail as a stream, wraps it as a COM IStream and chains imaging stages on it:
// decoder frame, square clip, scale, pixel format. Each stage reads from the one before, so they
// must be initialised in this order, and CopyPixels at the end pulls the pixels through the chain.
// A step that fails ends the function with its error, and no partly filled art is returned.
Result<std::shared_ptr<const AlbumArt>> decode_thumbnail(IMediaProperties* properties, uint64_t key) {
    ComPtr<IRandomAccessStreamReference> thumbnail;
    TRY(check_interface(properties->get_Thumbnail(thumbnail.put()), thumbnail));
    ComPtr<StreamOperation> opening;
    TRY(check_interface(thumbnail->OpenReadAsync(opening.put()), opening));
    // Blocks the calling thread until the stream is open or the operation has failed.
    auto stream = TRY(wait_for_interface(opening.get()));

    CreateStreamOverRandomAccessStreamFn wrap = stream_wrapper();
    if (!wrap) return hresult_error(E_NOTIMPL);
    ComPtr<IStream> com_stream;
    TRY(check_interface(wrap(stream.get(), __uuidof(IStream), com_stream.put_void()), com_stream));

    ComPtr<IWICImagingFactory> factory;
    TRY(check_interface(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         __uuidof(IWICImagingFactory), factory.put_void()),
                        factory));
    ComPtr<IWICBitmapDecoder> decoder;
    TRY(check_interface(factory->CreateDecoderFromStream(com_stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                         decoder.put()),
                        decoder));
    ComPtr<IWICBitmapFrameDecode> frame;
    TRY(check_interface(decoder->GetFrame(0, frame.put()), frame));
    UINT width = 0, height = 0;
    TRY(check(frame->GetSize(&width, &height)));
    // The crop depends on the frame's real size, so it can be worked out only after GetSize. It
    // gives the square to cut (x, y, side) and the side to scale it to (target).
    ArtCrop crop = album_art_crop(width, height);

    ComPtr<IWICBitmapClipper> clipper;
    TRY(check_interface(factory->CreateBitmapClipper(clipper.put()), clipper));
    WICRect square{static_cast<INT>(crop.x), static_cast<INT>(crop.y), static_cast<INT>(crop.side),
                   static_cast<INT>(crop.side)};
    TRY(check(clipper->Initialize(frame.get(), &square)));
    ComPtr<IWICBitmapScaler> scaler;
    TRY(check_interface(factory->CreateBitmapScaler(scaler.put()), scaler));
    // WICBitmapInterpolationModeHighQualityCubic (Windows 10).
    TRY(check(scaler->Initialize(clipper.get(), crop.target, crop.target, static_cast<WICBitmapInterpolationMode>(4))));
    // Brings whatever format the image had to premultiplied BGRA, four bytes a pixel, which the
    // buffer size and row stride below rely on.
    ComPtr<IWICFormatConverter> converter;
    TRY(check_interface(factory->CreateFormatConverter(converter.put()), converter));
    TRY(check(converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                    WICBitmapPaletteTypeCustom)));

    auto art = std::make_shared<AlbumArt>();
    art->side = crop.target;
    art->track_key = key;
    // Four bytes a pixel with no row padding: a target of 64 would need 64 × 64 × 4 = 16,384
    // bytes, with a stride of 256. The cast comes first so that the product is computed in size_t.
    art->pixels.assign(static_cast<size_t>(crop.target) * crop.target * 4, 0);
    TRY(check(converter->CopyPixels(nullptr, crop.target * 4, static_cast<UINT>(art->pixels.size()),
                                    art->pixels.data())));
    // Must follow CopyPixels, since until then the buffer holds only zeros.
    art->accent = album_accent_color(art->pixels);
    return std::shared_ptr<const AlbumArt>(std::move(art));
}

// Holds the session manager and the properties of the last successful read. acquire must succeed
// before poll or run can reach a session, and fetch_art works on what the latest poll stored. The
// session itself is not kept: poll and run each ask for the current one.
class WindowsMediaSessions final : public MediaSessions {
public:
    WindowsMediaSessions() : apartment_() {}

    // Blocks until the request completes. manager_ is replaced only at the end, so a failed
    // attempt leaves an earlier manager in place.
    bool acquire() override {
        auto statics = activation_factory_as<IMediaSessionManagerStatics>(MEDIA_SESSION_MANAGER_CLASS);
        if (!statics) return false;
        ComPtr<ManagerOperation> request;
        if (FAILED((*statics)->RequestAsync(request.put())) || !request) return false;
        auto manager = wait_for_interface(request.get());
        if (!manager) return false;
        manager_ = std::move(*manager);
        return true;
    }

    std::optional<NowPlaying> poll() override {
        // Dropped before anything can fail, so that after an unsuccessful poll fetch_art returns
        // null instead of the previous track's picture.
        properties_.reset();
        ComPtr<IMediaSession> session = current_session();
        if (!session) return std::nullopt;
        ComPtr<PropertiesOperation> reading;
        if (FAILED(session->TryGetMediaPropertiesAsync(reading.put())) || !reading) return std::nullopt;
        auto properties = wait_for_interface(reading.get());
        // Without the media properties there is no result at all, whereas playback or timeline
        // data that cannot be read only leaves fields at their defaults.
        if (!properties) return std::nullopt;
        properties_ = std::move(*properties);

        NowPlaying out;
        out.title = read_text(properties_.get(), &IMediaProperties::get_Title);
        out.artist = read_text(properties_.get(), &IMediaProperties::get_Artist);
        out.album = read_text(properties_.get(), &IMediaProperties::get_AlbumTitle);
        read_playback(session.get(), out);
        read_timeline(session.get(), out);
        out.has_session = true;
        return out;
    }

    // Call it after a poll that gave a result. The key is not checked against the track; it is
    // only stamped on the art. A missing thumbnail and a failed decode both come back as null.
    std::shared_ptr<const AlbumArt> fetch_art(uint64_t key) override {
        if (!properties_) return nullptr;
        auto art = decode_thumbnail(properties_.get(), key);
        return art ? *art : nullptr;
    }

    void run(const MediaCommand& command, double start) override {
        // Asked for afresh, so the command goes to the session that is current now, which may
        // differ from the one last polled.
        ComPtr<IMediaSession> session = current_session();
        if (!session) return;
        ComPtr<BoolOperation> operation;
        // Starts as a failure so that a command which begins no operation, such as Reacquire,
        // skips the wait at the end.
        HRESULT hr = E_FAIL;
        switch (command.kind) {
        case MediaCommandKind::TogglePlayPause: hr = session->TryTogglePlayPauseAsync(operation.put()); break;
        case MediaCommandKind::Next: hr = session->TrySkipNextAsync(operation.put()); break;
        case MediaCommandKind::Previous: hr = session->TrySkipPreviousAsync(operation.put()); break;
        case MediaCommandKind::Seek:
            hr = session->TryChangePlaybackPositionAsync(seek_ticks(start, command.seek_seconds), operation.put());
            break;
        case MediaCommandKind::SetShuffle:
            hr = session->TryChangeShuffleActiveAsync(command.shuffle ? 1 : 0, operation.put());
            break;
        case MediaCommandKind::Reacquire: break; // the watcher's own, never sent here
        }
        // The player's answer (and its refusal) is not reported.
        if (SUCCEEDED(hr) && operation) (void)wait_for_completion(operation.get());
    }

private:
    // Null covers three cases alike: no manager yet, a failed call, and no current session.
    // Callers must test the result before using it.
    ComPtr<IMediaSession> current_session() {
        ComPtr<IMediaSession> session;
        if (!manager_ || FAILED(manager_->GetCurrentSession(session.put()))) return nullptr;
        return session;
    }

    WinRtApartment apartment_; // first: the thread's apartment outlives every interface below
    ComPtr<IMediaSessionManager> manager_;
    ComPtr<IMediaProperties> properties_; // of the last poll, for its thumbnail
};

} // namespace

std::unique_ptr<MediaSessions> create_media_sessions() { return std::make_unique<WindowsMediaSessions>(); }

} // namespace orlu
