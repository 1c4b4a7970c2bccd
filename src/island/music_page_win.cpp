// The Music page: the lyrics view, the cover group (glow, art, title, artist, equaliser),
// the seek row, the transport row and the volume slider that slides out of the volume
// button. The round buttons and the seek and volume areas are those hit_test names.
// UI thread only, between BeginDraw and EndDraw.
#include "island/page_bodies.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/jalali.h"
#include "island/hit_test_win.h"
#include "render/clip_win.h"
#include "render/music_layout.h"

namespace orlu {
namespace {

constexpr uint64_t ART_SCALE_KEY = 900;
constexpr float HOVER_STIFFNESS = 700;
constexpr float SEEK_Y = 108;
constexpr float TRANSPORT_Y = 140;


Colour mix(Colour from, Colour to, float c) {
    return {from.r + (to.r - from.r) * c, from.g + (to.g - from.g) * c, from.b + (to.b - from.b) * c, 1};
}

// What every part of the page reads, taken once per frame.
struct MusicView {
    const NowPlaying& media;
    double p = 0; // the playback time
    float f = 0;  // floating offset
    float a = 0;  // page alpha
    float c7 = 0; // art crossfade
    Colour accent{};
    float cover_alpha = 0;
    float lyrics_alpha = 0;
    float lyrics_shown = 0; // L
    HitTarget hovered = HitTarget::none();
    UiLanguage language = UiLanguage::English;
};

// The painter's own record of what a frame shows, for draw_album_art and draw_equalizer.
FrameInput frame_input(const App& app) {
    FrameInput frame;
    for (size_t i = 0; i < FIXED_SPRING_COUNT; ++i) frame.shape.springs[i] = app.springs[i].position;
    put_music_in_frame(app, frame);
    frame.seconds = static_cast<float>(seconds_between(app.started_at, MonoClock::now()));
    return frame;
}

float hover_of(App& app, HitTag tag, const HitTarget& hovered) {
    HitTarget target{tag, 0};
    return spring_target(app.spring_map, anim_key(target), hit_target_eq(target, hovered) ? 1.0f : 0.0f,
                         HOVER_STIFFNESS, 1);
}

// ---- lyrics view ----

struct ShownLyrics {
    std::optional<LyricsMessage> message;
    std::vector<std::string> lines; // the texts drawn, in order
    int current = -1;
    double change_in = std::numeric_limits<double>::infinity(); // playback seconds to the next line
};

ShownLyrics shown_lyrics(const App& app, const MusicView& view) {
    LyricsState state;
    if (app.lyrics) {
        std::lock_guard lock(app.lyrics->mutex);
        if (app.music.track_key && app.lyrics->value.track_key == *app.music.track_key &&
            app.lyrics->value.status != LyricsStatus::Idle)
            state = app.lyrics->value;
    }
    ShownLyrics shown;
    double q = view.p + LYRIC_LEAD_SECONDS;
    if (state.status == LyricsStatus::Synced) {
        for (const LyricLine& line : state.lines) shown.lines.push_back(line.text);
        shown.current = synced_line_index(state.lines, q);
        shown.change_in = synced_line_change_in(state.lines, q);
    } else if (state.status == LyricsStatus::Plain) {
        shown.lines = non_blank_lines(state.plain);
        shown.current = plain_line_index(shown.lines.size(), q, view.media.duration).value_or(-1);
        shown.change_in = plain_line_change_in(shown.lines.size(), q, view.media.duration);
    }
    shown.message = lyrics_message(view.media.has_session, state.status, app.settings.lyrics_online, shown.lines.size());
    return shown;
}

void draw_lyrics_view(DrawContext& ctx, App& app, const MusicView& view) {
    if (view.lyrics_shown <= 0.01f) return;
    float yc = 61.5f + 10 * (1 - view.lyrics_shown) + view.f;
    ShownLyrics shown = shown_lyrics(app, view);
    if (shown.message) {
        TextStyle style = view.language == UiLanguage::Persian ? TextStyle::CenterNoteFa : TextStyle::CenterNote;
        draw_island_text(ctx, lyrics_message_text(*shown.message, view.language), style, {98, yc - 12, 442, yc + 12},
                         WHITE.with_alpha(0.5f * view.lyrics_alpha));
        return;
    }
    if (view.media.playing) app.next_change.after(MonoClock::now(), shown.change_in);
    Spring& scroll = app.springs[SPRING_LYRICS_SCROLL];
    if (aim_lyric_spring(scroll, shown.current)) start_frames(app);
    float s = scroll.position;

    push_clip(ctx.target, {92, 32 + view.f, 448, 95 + view.f}, D2D1_ANTIALIAS_MODE_ALIASED);
    LineRange range = lyric_line_range(s, static_cast<int>(shown.lines.size()));
    for (int j = range.first; j < range.end; ++j) {
        LyricLinePlace place = lyric_line_place(j, s);
        float alpha = place.alpha * view.lyrics_alpha;
        if (alpha <= 0.01f) continue;
        float y = yc + place.dy;
        ctx.apply_local(Affine::scale_about(place.scale, 270, y));
        const std::string& text = shown.lines[static_cast<size_t>(j)];
        TextStyle style = has_rtl_script(text) ? TextStyle::CenterTitleFa : TextStyle::CenterTitleLarge;
        draw_island_text(ctx, text, style, {78, y - 13, 462, y + 13}, WHITE.with_alpha(alpha));
    }
    ctx.restore_transform();
    ctx.target->PopAxisAlignedClip();
}

// ---- cover group ----

void draw_cover(DrawContext& ctx, App& app, const MusicView& view, const FrameInput& frame) {
    float ca = view.cover_alpha;
    float f = view.f;
    float sc = spring_target(app.spring_map, ART_SCALE_KEY, view.media.playing ? 1.0f : 0.94f, 260, 0.7f);
    // Under the fully shown lyrics the group is drawn at alpha 0: it would leave every pixel
    // as it is, and a frame of the lyric scroll would still redraw it wherever it meets the
    // lines.
    if (ca <= 0) return;
    if (ID2D1RadialGradientBrush* glow = app.music.accent_glow.get()) {
        glow->SetCenter({129, 60 + f});
        glow->SetRadiusX(48);
        glow->SetRadiusY(44);
        glow->SetOpacity(0.32f * ca * view.c7);
        ctx.target->FillEllipse({{129, 60 + f}, 48, 44}, glow);
    }
    float half = 31 * sc;
    draw_album_art(ctx, frame, {129 - half, 57 + f - half, 129 + half, 57 + f + half}, 14 * sc, ca, TextStyle::Icon16);

    float t8 = clamp01(app.springs[SPRING_TRACK_CHANGE].position);
    float x0 = 176 + 10 * (1 - t8);
    float ta = ca * t8;
    if (!view.media.has_session) {
        TextStyle style = view.language == UiLanguage::Persian ? TextStyle::TitleFa : TextStyle::Title;
        draw_island_text(ctx, nothing_playing_text(view.language), style, {x0, 40 + f, 442, 72 + f},
                         WHITE.with_alpha(0.9f * ta));
        return;
    }
    float xr = view.media.playing ? 416.0f : 442.0f;
    std::string_view title = view.media.title.empty() ? unknown_title_text(view.language) : view.media.title;
    draw_island_text(ctx, title, has_rtl_script(title) ? TextStyle::TitleFa : TextStyle::Title, {x0, 32 + f, xr, 56 + f},
                     WHITE.with_alpha(ta));
    const std::string& artist = view.media.artist;
    draw_island_text(ctx, artist, has_rtl_script(artist) ? TextStyle::BodyFa : TextStyle::Body,
                     {x0, 56 + f, xr, 76 + f}, WHITE.with_alpha(0.58f * ta));
    if (view.media.playing) {
        draw_equalizer(ctx, frame, 442, 44 + f, 14, 2.6f, 2, ca);
        // The bars move while there is a level to show; a silent track's stand still.
        if (frame.audio_level > EQUALISER_STILL_LEVEL) app.next_change.every_frame(MonoClock::now());
    }
}

// ---- seek row ----

void draw_seek_row(DrawContext& ctx, App& app, const MusicView& view) {
    float y = SEEK_Y + view.f;
    float a = view.a;
    bool session = view.media.has_session;
    double duration = view.media.duration;
    float hs = hover_of(app, HitTag::SeekBar, view.hovered);
    float frac = static_cast<float>(seek_fraction(view.p, duration, session));
    if (view.media.playing)
        app.next_change.after(MonoClock::now(), seek_row_change_in(view.p, duration, session, ctx.scale));

    SeekTimes times = seek_times(view.p, duration, session);
    PersianDigits digits = app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off;
    draw_island_text(ctx, localize_digits(times.elapsed, view.language, digits), TextStyle::Small,
                     {98, y - 9, 144, y + 9}, WHITE.with_alpha(0.5f * a));
    draw_island_text(ctx, localize_digits(times.remaining, view.language, digits), TextStyle::SmallEnd,
                     {396, y - 9, 442, y + 9}, WHITE.with_alpha(0.5f * a));

    float t = 2 + 1.6f * hs;
    ctx.target->FillRoundedRectangle({{146, y - t, 394, y + t}, t, t}, ctx.solid(WHITE.with_alpha(0.16f * a)));
    if (frac > 0) {
        float k = 0.65f + 0.35f * hs;
        Colour fill{1 + k * (view.accent.r - 1), 1 + k * (view.accent.g - 1), 1 + k * (view.accent.b - 1), 0.95f * a};
        // The fill ends on a device pixel: it moves a pixel at a time, so that the frames in
        // between change nothing and draw nothing.
        float end = std::round((146 + 248 * std::min(frac, 1.0f)) * ctx.scale) / ctx.scale;
        ctx.target->FillRoundedRectangle({{146, y - t, std::max(end, 146.0f), y + t}, t, t}, ctx.solid(fill));
    }
    if (hs > 0.01f && duration > 0 && session) {
        float r = 6 * hs;
        ctx.target->FillEllipse({{146 + 248 * clamp01(frac), y}, r, r}, ctx.solid(WHITE.with_alpha(a * hs)));
    }
}

// ---- transport row and volume slider ----

struct RoundButton {
    HitTag tag;
    float x;
    float radius;
};
constexpr RoundButton BUTTONS[] = {
    {HitTag::LyricsButton, 108, 17}, {HitTag::MediaShuffle, 142, 17}, {HitTag::MediaPrevious, 210, 17},
    {HitTag::MediaPlayPause, 270, 21}, {HitTag::MediaNext, 330, 17}, {HitTag::MuteButton, 432, 17},
};

void draw_skip(DrawContext& ctx, float x, float y, float d, Colour colour) {
    for (float b : {x - 8.2f * d, x + d}) {
        D2D1_POINT_2F arrow[] = {{b, y - 6.2f}, {b + 7.6f * d, y}, {b, y + 6.2f}};
        draw_polygon(ctx, arrow, colour);
    }
}

void draw_glyph(DrawContext& ctx, App& app, const MusicView& view, const RoundButton& button, float h, float v) {
    float x = button.x;
    float y = TRANSPORT_Y + view.f;
    float r = button.radius;
    float a = view.a;
    bool session = view.media.has_session;
    Rect box{x - r, y - r, x + r, y + r};
    switch (button.tag) {
    case HitTag::MediaPlayPause: {
        Colour white = WHITE.with_alpha(session ? a : 0.28f * a);
        if (view.media.playing) {
            ctx.target->FillRoundedRectangle({{x - 7, y - 8, x - 2.2f, y + 8}, 1.6f, 1.6f}, ctx.solid(white));
            ctx.target->FillRoundedRectangle({{x + 2.2f, y - 8, x + 7, y + 8}, 1.6f, 1.6f}, ctx.solid(white));
        } else {
            D2D1_POINT_2F triangle[] = {{x - 5, y - 8.2f}, {x + 8.6f, y}, {x - 5, y + 8.2f}};
            draw_polygon(ctx, triangle, white);
        }
        break;
    }
    case HitTag::MediaNext:
    case HitTag::MediaPrevious: {
        float alpha = session ? (0.82f + 0.18f * h) * a : 0.28f * a;
        draw_skip(ctx, x, y, button.tag == HitTag::MediaNext ? 1.0f : -1.0f, WHITE.with_alpha(alpha));
        break;
    }
    case HitTag::MediaShuffle: {
        const std::optional<bool>& shuffle = view.media.shuffle;
        Colour colour = !shuffle ? WHITE.with_alpha(0.18f * a)
                        : *shuffle ? view.accent.with_alpha(a)
                                   : WHITE.with_alpha((0.5f + 0.3f * h) * a);
        draw_island_text(ctx, "\uE8B1", TextStyle::Icon13, box, colour);
        break;
    }
    case HitTag::LyricsButton:
        if (app.settings.lyrics)
            draw_island_text(ctx, "\uE7E7", TextStyle::Icon13, box, view.accent.with_alpha(a));
        else
            draw_island_text(ctx, "\uE90A", TextStyle::Icon13, box, WHITE.with_alpha((0.55f + 0.35f * h) * a));
        break;
    case HitTag::MuteButton:
        draw_island_text(ctx, volume_glyph(app.volume_level, app.volume_muted), TextStyle::Icon16, box,
                         WHITE.with_alpha((0.6f + 0.4f * v) * a));
        break;
    default: break;
    }
}

void draw_transport_row(DrawContext& ctx, App& app, const MusicView& view, float v) {
    float y = TRANSPORT_Y + view.f;
    for (const RoundButton& button : BUTTONS) {
        float h = button.tag == HitTag::MuteButton ? v : hover_of(app, button.tag, view.hovered);
        if (view.media.has_session && button.tag != HitTag::MuteButton && h > 0.01f) {
            float r = (0.8f + 0.2f * h) * button.radius;
            ctx.target->FillEllipse({{button.x, y}, r, r}, ctx.solid(WHITE.with_alpha(0.12f * view.a * h)));
        }
        draw_glyph(ctx, app, view, button, h, v);
    }
}

void draw_volume_slider(DrawContext& ctx, const App& app, const MusicView& view, float v) {
    if (v <= 0.01f) return;
    float y = TRANSPORT_Y + view.f;
    float a = view.a;
    ctx.target->FillRoundedRectangle({{418 - 62 * v, y - 14, 448, y + 14}, 14, 14},
                                     ctx.solid(WHITE.with_alpha(0.09f * a * v)));
    float x0 = 416 - 48 * v;
    ctx.target->FillRoundedRectangle({{x0, y - 2, 416, y + 2}, 2, 2}, ctx.solid(WHITE.with_alpha(0.18f * a * v)));
    float level = app.volume_muted ? 0.0f : app.volume_level;
    float xe = std::max(x0 + (416 - x0) * level, x0 + 0.1f);
    ctx.target->FillRoundedRectangle({{x0, y - 2, xe, y + 2}, 2, 2}, ctx.solid(WHITE.with_alpha(0.95f * a * v)));
    float r = (app.capture_drag ? 6.0f : 5.0f) * v;
    ctx.target->FillEllipse({{xe, y}, r, r}, ctx.solid(WHITE.with_alpha(0.95f * a * v)));
}

} // namespace

void paint_music_page(DrawContext& ctx, App& app, const PageBodyFrame& page) {
    const NowPlaying media = app.media;
    MusicView view{.media = media};
    view.p = playback_position_now(media, system_time_ticks());
    view.f = page.floating_offset;
    view.a = page.alpha;
    view.language = page.language;
    view.c7 = clamp01(app.springs[SPRING_ART_FADE].position);
    view.accent = mix(app.music.previous_accent, app.music.accent, view.c7);
    view.lyrics_shown = smoothstep01(clamp01(app.springs[SPRING_LYRICS_VIEW].position));
    view.cover_alpha = (1 - view.lyrics_shown) * page.alpha;
    view.lyrics_alpha = view.lyrics_shown * page.alpha;
    if (app.pointer.inside) view.hovered = island_hit_test(app, app.pointer.x, app.pointer.y);

    bool volume_hovered = view.hovered.tag == HitTag::MuteButton || view.hovered.tag == HitTag::VolumeSlider;
    float v = spring_target(app.spring_map, anim_key(HitTarget{HitTag::MuteButton, 0}), volume_hovered ? 1.0f : 0.0f,
                            420, 0.9f);
    FrameInput frame = frame_input(app);

    draw_lyrics_view(ctx, app, view);
    draw_cover(ctx, app, view, frame);
    draw_seek_row(ctx, app, view);
    draw_transport_row(ctx, app, view, v);
    draw_volume_slider(ctx, app, view, v);
}

} // namespace orlu
