// The web client on WinHTTP: one GET at a time, on the worker that owns the client.
// WinHTTP runs asynchronously underneath so that the whole request has one deadline: a
// server that trickles bytes cannot stretch a request past it the way per-read time-outs
// alone would allow.
#include "platform/web_client_win.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <utility>

#include "core/text.h"
#include "platform/win_error.h"
#include "platform/win_strings.h"

namespace orlu {

namespace {

struct InternetHandle {
    HINTERNET handle = nullptr;
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    InternetHandle(InternetHandle&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { close(); }
    void close() {
        if (handle) WinHttpCloseHandle(std::exchange(handle, nullptr));
    }
    explicit operator bool() const { return handle != nullptr; }
};

// Texts for the WinHTTP codes a request commonly ends with, for systems whose winhttp.dll
// carries no message table (Wine's has none).
struct WinHttpText {
    DWORD code;
    const char* text;
};
constexpr WinHttpText WINHTTP_TEXTS[] = {
    {ERROR_WINHTTP_TIMEOUT, "The operation timed out"},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, "The server name or address could not be resolved"},
    {ERROR_WINHTTP_CANNOT_CONNECT, "A connection with the server could not be established"},
    {ERROR_WINHTTP_CONNECTION_ERROR, "The connection with the server was reset or terminated"},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "The server response could not be parsed"},
    {ERROR_WINHTTP_SECURE_FAILURE, "A security error occurred"},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "The URL scheme could not be recognized or is not supported"},
    {ERROR_WINHTTP_INVALID_URL, "The URL is invalid"},
    {ERROR_WINHTTP_OPERATION_CANCELLED, "The operation was canceled"},
};

std::string winhttp_text(DWORD code) {
    std::string text = module_message_text(GetModuleHandleW(L"winhttp.dll"), code);
    if (!text.empty()) return text;
    for (const auto& entry : WINHTTP_TEXTS)
        if (entry.code == code) return entry.text;
    return system_error_text(static_cast<HRESULT>(Error::hresult_from_win32(code)));
}

Error winhttp_error(DWORD code) {
    if (code == 0) code = ERROR_GEN_FAILURE;
    // Wine's WinHTTP passes a socket's time-out through as it is; Windows reports its own.
    if (code == WSAETIMEDOUT) code = ERROR_WINHTTP_TIMEOUT;
    return Error::from_win32(code, winhttp_text(code));
}

Error last_winhttp_error() { return winhttp_error(GetLastError()); }

// What the status callback hands back to the waiting worker. The callback owns one
// reference until WinHTTP reports the handle closing, so an abandoned request never
// writes into freed memory.
struct RequestState {
    HANDLE completed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD error = 0;
    DWORD bytes_read = 0;
    // WinHTTP may still write here after a timed-out wait has returned, so the buffer
    // lives as long as the state, not on the waiting worker's stack.
    char buffer[16384];
    ~RequestState() {
        if (completed) CloseHandle(completed);
    }
};

void CALLBACK on_request_status(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD length) {
    auto* holder = reinterpret_cast<std::shared_ptr<RequestState>*>(context);
    if (!holder) return;
    RequestState& state = **holder;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        SetEvent(state.completed);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        state.bytes_read = length;
        SetEvent(state.completed);
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        auto* result = static_cast<WINHTTP_ASYNC_RESULT*>(information);
        state.error = result && result->dwError ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
        SetEvent(state.completed);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        delete holder;
        break;
    default:
        break;
    }
}

struct CrackedUrl {
    bool secure = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path; // path and query
};

Result<CrackedUrl> crack_url(std::string_view url) {
    std::wstring wide = to_wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (wide.empty() || !WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
        return winhttp_error(ERROR_WINHTTP_INVALID_URL);
    CrackedUrl out;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) {
        out.secure = true;
    } else if (parts.nScheme != INTERNET_SCHEME_HTTP) {
        return winhttp_error(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
    }
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    if (out.host.empty()) return winhttp_error(ERROR_WINHTTP_INVALID_URL);
    out.port = parts.nPort;
    out.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    out.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (out.path.empty()) out.path = L"/";
    return out;
}

// WinHTTP hands out IPv6 hosts without their brackets.
bool is_loopback(const std::wstring& host) {
    std::string narrow = to_utf8(host);
    if (narrow.find(':') != std::string::npos && narrow.front() != '[') narrow = "[" + narrow + "]";
    return is_loopback_host(narrow);
}

class WinHttpWebClient final : public WebClient {
public:
    WinHttpWebClient(InternetHandle session, WebTimeouts timeouts) : session_(std::move(session)), timeouts_(timeouts) {}

    Result<std::string> get(std::string_view url) override { return get(url, {}); }

    Result<std::string> get(std::string_view url, std::span<const WebHeader> headers) override {
        // A line break in a header would let its value add headers of its own.
        std::wstring extra;
        for (const WebHeader& header : headers) {
            auto breaks = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
            if (header.name.empty() || breaks(header.name) || breaks(header.value))
                return Error::text("a request header holds a line break");
            extra += to_wide(header.name) + L": " + to_wide(header.value) + L"\r\n";
        }
        auto target = TRY(crack_url(url));
        bool loopback = is_loopback(target.host);
        if (!target.secure && !loopback)
            return Error::text("plain http is refused for " + to_utf8(target.host) + ": only loopback addresses may "
                               "be reached without https");
        uint64_t deadline = GetTickCount64() + timeouts_.request_ms;

        InternetHandle connection(WinHttpConnect(session_.handle, target.host.c_str(), target.port, 0));
        if (!connection) return last_winhttp_error();
        InternetHandle request(WinHttpOpenRequest(connection.handle, L"GET", target.path.c_str(), nullptr,
                                                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                  target.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) return last_winhttp_error();

        auto state = std::make_shared<RequestState>();
        if (!state->completed) return last_error();
        auto* holder = new std::shared_ptr<RequestState>(state);
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
        if (!WinHttpSetOption(request.handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
            delete holder;
            return last_winhttp_error();
        }
        if (WinHttpSetStatusCallback(request.handle, on_request_status,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK) {
            delete holder;
            return last_winhttp_error();
        }
        // From here on the holder is freed by the callback when the request handle closes.

        if (loopback) {
            // A loopback server is reached directly, and its redirects are not followed:
            // following one could lead plain http off this machine.
            WINHTTP_PROXY_INFO direct{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
            WinHttpSetOption(request.handle, WINHTTP_OPTION_PROXY, &direct, sizeof direct);
            DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
            if (!WinHttpSetOption(request.handle, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects))
                return last_winhttp_error();
        }

        auto wait = [&]() -> Result<void> {
            uint64_t now = GetTickCount64();
            DWORD remaining = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
            if (WaitForSingleObject(state->completed, remaining) != WAIT_OBJECT_0)
                return winhttp_error(ERROR_WINHTTP_TIMEOUT);
            if (state->error) return winhttp_error(std::exchange(state->error, 0));
            return Ok{};
        };

        if (!WinHttpSendRequest(request.handle, extra.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : extra.c_str(),
                                extra.empty() ? 0 : static_cast<DWORD>(extra.size()), WINHTTP_NO_REQUEST_DATA, 0,
                                0, context))
            return last_winhttp_error();
        TRY(wait());
        if (!WinHttpReceiveResponse(request.handle, nullptr)) return last_winhttp_error();
        TRY(wait());

        DWORD status = 0;
        DWORD size = sizeof status;
        if (!WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
            return last_winhttp_error();
        if (status < 200 || status > 299) return status_error(request.handle, status);

        // A declared length past the limit fails before any of the body is read; a body of
        // no declared length (or a false one) is held to the limit as it arrives.
        DWORD declared = 0;
        size = sizeof declared;
        if (WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &declared, &size, WINHTTP_NO_HEADER_INDEX) &&
            declared > WEB_ANSWER_LIMIT)
            return too_large_error();
        std::string body;
        for (;;) {
            if (!WinHttpReadData(request.handle, state->buffer, sizeof state->buffer, nullptr))
                return last_winhttp_error();
            TRY(wait());
            if (state->bytes_read == 0) break;
            if (state->bytes_read > WEB_ANSWER_LIMIT - body.size()) return too_large_error();
            body.append(state->buffer, state->bytes_read);
        }
        return sanitize_utf8(body);
    }

private:
    static Error too_large_error() {
        return Error::text("the answer is larger than " + std::to_string(WEB_ANSWER_LIMIT / (1024 * 1024)) + " MiB");
    }

    // The HTTP_E_STATUS_* family: 0x80190000 plus the status code.
    static Error status_error(HINTERNET request, DWORD status) {
        wchar_t reason[128] = {};
        DWORD size = sizeof reason - sizeof(wchar_t);
        std::string text = "the server answered HTTP ";
        text += std::to_string(status);
        if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_TEXT, WINHTTP_HEADER_NAME_BY_INDEX, reason, &size,
                                WINHTTP_NO_HEADER_INDEX) &&
            size > 0) {
            text += ' ';
            text += to_utf8(std::wstring_view(reason, size / sizeof(wchar_t)));
        }
        return Error::from_hresult(static_cast<int32_t>(0x80190000u | (status & 0xFFFFu)), text);
    }

    InternetHandle session_;
    WebTimeouts timeouts_;
};

std::wstring user_agent() { return to_wide(USER_AGENT); }

} // namespace

Result<std::unique_ptr<WebClient>> make_winhttp_client(WebTimeouts timeouts) {
    std::wstring agent = user_agent();
    // The system's proxy settings where the system offers them (Windows 8.1 and later),
    // WinHTTP's own configuration otherwise.
    InternetHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session)
        session.handle = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!session) return last_winhttp_error();
    int connect = static_cast<int>(timeouts.connect_ms);
    int whole = static_cast<int>(timeouts.request_ms);
    if (!WinHttpSetTimeouts(session.handle, connect, connect, whole, whole)) return last_winhttp_error();
    return std::unique_ptr<WebClient>(std::make_unique<WinHttpWebClient>(std::move(session), timeouts));
}

std::unique_ptr<WebClient> make_platform_web_client() {
    auto client = make_winhttp_client(WebTimeouts{});
    if (client.is_error()) return nullptr;
    return client.release_value();
}

} // namespace orlu
