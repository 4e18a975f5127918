#pragma once

// A second process for tests of several workplaces: a fork that runs a function and talks to
// the test through two pipes, one byte at a time.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace xbase::testing {

// One end of the pipes.
class Channel {
public:
    Channel(int in, int out) : m_in(in), m_out(out) {}
    void Send(char c) const {
        while (::write(m_out, &c, 1) < 0) {
        }
    }
    // Waits for the next byte; 0 when the other side has ended.
    char Receive() const {
        char c = 0;
        for (;;) {
            const ssize_t n = ::read(m_in, &c, 1);
            if (n == 1) return c;
            if (n == 0) return 0;
        }
    }

private:
    int m_in;
    int m_out;
};

class ChildProcess {
public:
    // `body` runs in the child and returns its exit code; an exception gives 99.
    explicit ChildProcess(const std::function<int(const Channel&)>& body) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int rc = 99;
            try {
                rc = body(Channel(down[0], up[1]));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child: %s\n", e.what());
            }
            std::fflush(nullptr);
            ::_exit(rc);
        }
        ::close(down[0]);
        ::close(up[1]);
        m_channel = Channel(up[0], down[1]);
        m_in = up[0];
        m_out = down[1];
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0) ::close(m_in);
        if (m_out >= 0) ::close(m_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    const Channel& Talk() const { return m_channel; }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    // True once the child has ended (without waiting for it).
    bool Ended() {
        if (m_waited) return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_waited = true;
        m_status = status;
        return true;
    }
    // The exit code; -1 when the child died of a signal.
    int Wait() {
        if (!m_waited) {
            ::waitpid(m_pid, &m_status, 0);
            m_waited = true;
        }
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = -1;
    Channel m_channel{-1, -1};
    int m_in = -1;
    int m_out = -1;
    bool m_waited = false;
    int m_status = 0;
};

}  // namespace xbase::testing
