// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Processors/HttpRequest.h"

#include "PanelKit/Processors/ValidUtf8.h"

#include <curl/curl.h>

#include <algorithm>

// libcurl is used directly rather than through juce::URL: JUCE 7's curl streams have no limit on
// a transfer's duration or size, do not look at the status code, and can only be cancelled by
// touching the transfer's state from another thread. Here a transfer is driven by one thread and
// the only shared state is the caller's atomic cancel flag.

namespace
{
// How often a transfer looks at its cancel flag while it waits for the network.
constexpr int pollIntervalMs = 50;
constexpr long maxRedirects = 3;
constexpr int maxAddressLength = 2048;

// One easy handle inside its own multi handle; the multi interface lets the transfer wait in
// short slices and look at the cancel flag between them.
struct CurlTransfer
{
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    bool added = false;

    CurlTransfer()
    {
        if (multi != nullptr && easy != nullptr)
            added = curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    ~CurlTransfer()
    {
        if (added)
            curl_multi_remove_handle(multi, easy);
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (multi != nullptr)
            curl_multi_cleanup(multi);
    }

    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;
};

// Receives the body and stops the transfer as soon as it must not go on.
struct BodyReceiver
{
    CURL* easy;
    const HttpRequest::Limits& limits;
    const HttpRequest::BodySink& sink;
    const HttpRequest::ProgressCallback& progress;
    juce::int64 received = 0;
    HttpRequest::Outcome abortReason = HttpRequest::Outcome::ok;

    size_t receive(const char* data, size_t size)
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Error pages are not read at all.
        if (status != 200)
            return abort(HttpRequest::Outcome::httpError);
        if (received + static_cast<juce::int64>(size) > limits.maxBodyBytes)
            return abort(HttpRequest::Outcome::tooLarge);
        if (size > 0 && !sink(data, size))
            return abort(HttpRequest::Outcome::refused);

        received += static_cast<juce::int64>(size);
        if (progress)
        {
            curl_off_t total = -1;
            curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            progress(received, static_cast<juce::int64>(total));
        }
        return size;
    }

    size_t abort(HttpRequest::Outcome reason)
    {
        abortReason = reason;
        return 0; // any count other than the one given makes curl end the transfer
    }

    static size_t callback(char* data, size_t size, size_t count, void* user)
    {
        return static_cast<BodyReceiver*>(user)->receive(data, size * count);
    }
};

bool configure(CURL* easy, const juce::String& address, const HttpRequest::Limits& limits, BodyReceiver& receiver)
{
    const long stallSeconds = std::max(1L, static_cast<long>((limits.stallTimeoutMs + 999) / 1000));

    bool ok = curl_easy_setopt(easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs)) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0, limits.totalTimeoutMs))) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes)) == CURLE_OK
           // Local addresses never go through a proxy the environment may name.
           && curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1") == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &BodyReceiver::callback) == CURLE_OK
           && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver) == CURLE_OK;

#if LIBCURL_VERSION_NUM >= 0x075700
    // A cancelled transfer must not wait for a host name lookup still running in the background.
    ok = ok && curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
#endif
    return ok;
}

HttpRequest::Outcome outcomeOf(CURLcode code)
{
    if (code == CURLE_OK)
        return HttpRequest::Outcome::ok;
    if (code == CURLE_FILESIZE_EXCEEDED)
        return HttpRequest::Outcome::tooLarge;
    if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
        return HttpRequest::Outcome::badAddress;
    return HttpRequest::Outcome::networkError;
}

bool isAddressCharacter(juce::juce_wchar c)
{
    // Plain ASCII letters, digits and the URL punctuation a shell gives no meaning to inside
    // an argument: no spaces, quotes, backquotes, "$" or "\".
    if (c < 128 && juce::CharacterFunctions::isLetterOrDigit(c))
        return true;
    return c != 0 && juce::String("-._~:/?#[]@!&()*+,;=%").containsChar(c);
}
} // namespace

HttpRequest::Result HttpRequest::get(const juce::URL& address,
                                     const Limits& limits,
                                     const std::atomic<bool>& cancelled,
                                     const BodySink& sink,
                                     const ProgressCallback& progress)
{
    Result result;
    const auto text = address.toString(true);
    if (!isHttpAddress(text))
    {
        result.outcome = Outcome::badAddress;
        return result;
    }

    CurlTransfer transfer;
    if (!transfer.added)
        return result;

    BodyReceiver receiver { transfer.easy, limits, sink, progress };
    if (!configure(transfer.easy, text, limits, receiver))
        return result;

    int running = 1;
    while (running > 0)
    {
        if (cancelled.load())
        {
            result.outcome = Outcome::cancelled;
            return result;
        }
        if (curl_multi_perform(transfer.multi, &running) != CURLM_OK)
            return result;
        if (running > 0)
            curl_multi_poll(transfer.multi, nullptr, 0, pollIntervalMs, nullptr);
    }

    CURLcode code = CURLE_GOT_NOTHING;
    int pending = 0;
    while (auto* message = curl_multi_info_read(transfer.multi, &pending))
        if (message->msg == CURLMSG_DONE && message->easy_handle == transfer.easy)
            code = message->data.result;

    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.statusCode = static_cast<int>(status);
    result.bodyBytes = receiver.received;

    if (receiver.abortReason != Outcome::ok)
        result.outcome = receiver.abortReason;
    else if (code != CURLE_OK)
        result.outcome = outcomeOf(code);
    else
        result.outcome = status == 200 ? Outcome::ok : Outcome::httpError;
    return result;
}

juce::String HttpRequest::getText(const juce::URL& address, const Limits& limits, const std::atomic<bool>& cancelled)
{
    juce::MemoryOutputStream body;
    const auto result = get(address, limits, cancelled, [&body](const char* data, size_t size) {
        return body.write(data, size);
    });
    if (!result.succeeded())
        return {};
    // An answer that is not valid UTF-8 counts as no answer.
    return stringFromValidUtf8(static_cast<const char*>(body.getData()), static_cast<int>(body.getDataSize()))
        .value_or(juce::String());
}

bool HttpRequest::isHttpAddress(const juce::String& address)
{
    if (address.length() > maxAddressLength)
        return false;

    juce::String rest;
    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;

    const auto host = rest.upToFirstOccurrenceOf("/", false, false)
                          .upToFirstOccurrenceOf("?", false, false)
                          .upToFirstOccurrenceOf("#", false, false)
                          .fromLastOccurrenceOf("@", false, false);
    if (host.isEmpty() || host.startsWithChar(':'))
        return false;

    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (!isAddressCharacter(*p))
            return false;
    return true;
}
