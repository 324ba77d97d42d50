// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of network code, with scripted answers per path:
// good answers, error statuses, hangs, slow trickles, missing lengths and early closes.
// It listens on a free port chosen by the system, answers every request on a thread of its own,
// closes each connection after one answer, and stops by itself when destroyed (hanging and
// trickling answers end at once then). Only loopback addresses are ever used.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    struct Response
    {
        enum class Behaviour
        {
            normal,     // status, Content-Length and the whole body
            noLength,   // no Content-Length: the body ends when the connection closes
            earlyClose, // announces the whole body, sends half, closes
            hang,       // reads the request and never answers
            trickle     // announces the whole body, then sends one byte per trickle interval
        };

        int status = 200;
        std::string body;
        Behaviour behaviour = Behaviour::normal;
        std::string extraHeaders; // whole lines, each ending in "\r\n"
        int trickleIntervalMs = 50;
    };

    static Response answer(int status, std::string body, Response::Behaviour behaviour = Response::Behaviour::normal)
    {
        Response response;
        response.status = status;
        response.body = std::move(body);
        response.behaviour = behaviour;
        return response;
    }

    LocalHttpServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(listener, 16) == 0)
        {
            socklen_t length = sizeof(address);
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
            port = ntohs(address.sin_port);
            acceptThread = std::thread([this] { acceptLoop(); });
        }
    }

    ~LocalHttpServer()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        if (acceptThread.joinable())
            acceptThread.join();

        std::vector<std::thread> handlers;
        {
            const std::lock_guard<std::mutex> guard(lock);
            handlers.swap(connectionThreads);
        }
        for (auto& handler : handlers)
            handler.join();
        if (listener >= 0)
            ::close(listener);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isRunning() const { return port != 0; }

    // "http://127.0.0.1:<port>"
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string addressOf(const std::string& path) const { return baseAddress() + path; }

    // The answer for a path (without query). Paths without one get a 404.
    void setResponse(const std::string& path, Response response)
    {
        const std::lock_guard<std::mutex> guard(lock);
        responses[path] = std::move(response);
    }

    // Request targets ("/path?query") in the order they arrived.
    std::vector<std::string> requestTargets() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return targets;
    }

    // Waits until `count` requests have arrived; false when they did not within the time.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> guard(lock);
        return requestArrived.wait_for(guard, timeout, [&] { return targets.size() >= count; });
    }

private:
    // Bounds the work a misbehaving test can cause.
    static constexpr size_t maxConnections = 256;
    static constexpr size_t maxRequestBytes = 16 * 1024;

    void acceptLoop()
    {
        while (!isStopping())
        {
            pollfd waiting { listener, POLLIN, 0 };
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;

            const std::lock_guard<std::mutex> guard(lock);
            if (connectionThreads.size() >= maxConnections)
            {
                ::close(connection);
                continue;
            }
            connectionThreads.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    bool isStopping() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return stopping;
    }

    // Sleeps for the given time; false when the server is stopping.
    bool pause(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        return !wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
    }

    static bool sendAll(int connection, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            const auto n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    std::string readRequestLine(int connection)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < maxRequestBytes)
        {
            if (isStopping())
                return {};
            pollfd waiting { connection, POLLIN, 0 };
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const auto n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return {};
            request.append(buffer, static_cast<size_t>(n));
        }
        return request.substr(0, request.find("\r\n"));
    }

    void serve(int connection)
    {
        const auto line = readRequestLine(connection);
        const auto firstSpace = line.find(' ');
        const auto secondSpace = line.find(' ', firstSpace + 1);
        if (firstSpace == std::string::npos || secondSpace == std::string::npos)
            return;

        const auto target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        const auto path = target.substr(0, target.find('?'));

        Response response = answer(404, "not found");
        {
            const std::lock_guard<std::mutex> guard(lock);
            targets.push_back(target);
            const auto found = responses.find(path);
            if (found != responses.end())
                response = found->second;
        }
        requestArrived.notify_all();
        respond(connection, response);
    }

    void respond(int connection, const Response& response)
    {
        using Behaviour = Response::Behaviour;
        if (response.behaviour == Behaviour::hang)
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [this] { return stopping; });
            return;
        }

        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n"
                         + "Content-Type: application/octet-stream\r\nConnection: close\r\n" + response.extraHeaders;
        if (response.behaviour != Behaviour::noLength)
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += "\r\n";
        if (!sendAll(connection, head))
            return;

        switch (response.behaviour)
        {
            case Behaviour::earlyClose:
                sendAll(connection, response.body.substr(0, response.body.size() / 2));
                break;
            case Behaviour::trickle:
                for (char c : response.body)
                    if (!pause(response.trickleIntervalMs) || !sendAll(connection, std::string(1, c)))
                        break;
                break;
            default:
                sendAll(connection, response.body);
                break;
        }
        ::shutdown(connection, SHUT_WR);
    }

    static std::string reason(int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    int listener = -1;
    int port = 0;

    mutable std::mutex lock;
    mutable std::condition_variable requestArrived;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, Response> responses;
    std::vector<std::string> targets;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;
};
