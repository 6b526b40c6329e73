/*
 * Speaks just enough of the SQL Server wire protocol (TDS) on a loopback socket for a client to
 * log in, be refused or get no usable answer, as the mode says. The constructor listens before it
 * starts the thread, so a client can connect as soon as port() can be asked. The thread then
 * accepts, counts and serves one client after another, building answers from the byte helpers. The
 * destructor sets a flag and writes to a pipe that wait also polls, then joins the thread.
 */
#include "tests/support/fakesqlserver.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// Packet headers and pre-login offsets are big-endian, the fields inside tokens little-endian:
// 0x1234 goes out as 12 34 here and as 34 12 from put16le.
void put16be(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 0xff));
    b.append(char(v & 0xff));
}

void put16le(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32le(QByteArray &b, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        put16le(b, c.unicode());
    return b;
}

// One packet of the tabular-result type, last of its message.
QByteArray packet(const QByteArray &payload)
{
    QByteArray b;
    b.append(char(0x04));
    b.append(char(0x01));
    // The length counts the 8 header bytes too: a lone done token of 13 bytes gives 21, sent as 00
    // 15.
    put16be(b, int(payload.size()) + 8);
    put16be(b, 0);
    b.append(char(1));
    b.append(char(0));
    return b + payload;
}

QByteArray preloginAnswer()
{
    QByteArray p;
    // VERSION at 11 (6 bytes), ENCRYPTION at 17 (1 byte: not supported).
    p.append(char(0x00));
    // Offsets count from the start of the payload. Two entries of 5 bytes and the 0xff end mark
    // fill 0 to 10, so the version data sits at 11 to 16 and the encryption byte at 17. A further
    // entry would move both by 5.
    put16be(p, 11);
    put16be(p, 6);
    p.append(char(0x01));
    put16be(p, 17);
    put16be(p, 1);
    p.append(char(0xff));
    p.append(QByteArray::fromHex("0f0007d00000"));
    p.append(char(0x02));
    return packet(p);
}

// Type, status, command and an 8-byte row count make 13 bytes. Status 0 is a final, successful
// end; loginError passes 0x02, the error bit.
QByteArray done(int status)
{
    QByteArray b;
    b.append(char(0xfd));
    put16le(b, status);
    put16le(b, 0);
    b.append(QByteArray(8, '\0'));
    return b;
}

QByteArray loginError(const QString &message)
{
    QByteArray body;
    put32le(body, 18456);
    body.append(char(1));    // state
    body.append(char(14));   // class
    // Text lengths count characters, each two bytes on the wire, while the length after the token
    // type counts bytes. That is why the body is built before the token.
    put16le(body, int(message.size()));
    body.append(utf16(message));
    // The number of characters in "FAKE", which has to change with it.
    body.append(char(4));
    body.append(utf16(QStringLiteral("FAKE")));
    body.append(char(0));
    put32le(body, 1);
    QByteArray token;
    token.append(char(0xaa));
    put16le(token, int(body.size()));
    return packet(token + body + done(0x02));
}

QByteArray loginAck()
{
    const QString name = QStringLiteral("Microsoft SQL Server");
    QByteArray body;
    body.append(char(1));
    body.append(QByteArray::fromHex("74000004"));
    // A one-byte length in characters: 20 here, followed by 40 bytes of text.
    body.append(char(name.size()));
    body.append(utf16(name));
    body.append(QByteArray::fromHex("10001000"));
    QByteArray token;
    token.append(char(0xad));
    put16le(token, int(body.size()));
    return packet(token + body + done(0));
}

} // namespace

// Mode, message, descriptors and port are set before the thread starts and only read while it
// runs. The two atomics are what both threads use during that time.
struct FakeSqlServer::Private {
    Mode mode;
    QString message;
    int listener = -1;
    int wake[2] = {-1, -1};
    quint16 port = 0;
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    // Waits until `fd` is readable or `ms` pass; false when stopping.
    bool wait(int fd, int ms)
    {
        // The pipe is polled next to fd, so the destructor's byte ends the wait early. poll
        // ignores a descriptor of -1, which makes wait(-1, ms) a sleep that can be interrupted.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        ::poll(fds, 2, ms);
        return !stop.load();
    }

    bool readPacket(int fd, QByteArray *type)
    {
        QByteArray header;
        auto readN = [&](QByteArray &into, int n) {
            while (into.size() < n) {
                if (!wait(fd, 30000))
                    return false;
                char buf[4096];
                // TCP may deliver a packet in pieces, so reading goes on until n bytes are there.
                // It asks for no more than is missing, which leaves the bytes of the next packet
                // in the socket.
                const ssize_t r = ::recv(fd, buf, size_t(std::min<qsizetype>(n - into.size(), sizeof buf)), 0);
                if (r <= 0)
                    return false;
                into.append(buf, int(r));
            }
            return true;
        };
        if (!readN(header, 8))
            return false;
        // uchar keeps bytes from 0x80 up from turning negative. The length includes the header: 00
        // 2F means 47, leaving 39 bytes of body, which are read only to get past them.
        const int length = (uchar(header.at(2)) << 8) | uchar(header.at(3));
        QByteArray body;
        if (!readN(body, length - 8))
            return false;
        *type = header.left(1);
        return true;
    }

    // MSG_NOSIGNAL: writing to a connection the client has closed would otherwise raise SIGPIPE
    // and by default end the test process.
    void send(int fd, const QByteArray &b) { ::send(fd, b.constData(), size_t(b.size()), MSG_NOSIGNAL); }

    void serve(int fd)
    {
        QByteArray type;
        if (!readPacket(fd, &type))
            return;
        switch (mode) {
        case Mode::Silent:
            // Input is drained and dropped. recv gives 0 once the client has closed, which ends
            // the loop; with nothing to read, MSG_DONTWAIT makes it return -1 and the loop goes
            // on.
            while (wait(fd, 200)) {
                char buf[256];
                if (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) == 0)
                    return;
            }
            return;
        case Mode::Trickle:
            // 150 turns of 200 ms make the 30 s. Repeated 0x04 bytes form a header announcing
            // 0x0404 = 1028 bytes, more than the 150 sent, so the client's packet stays
            // incomplete.
            for (int i = 0; i < 150 && wait(-1, 200); ++i)
                send(fd, QByteArray(1, char(0x04)));
            return;
        case Mode::Garbage:
            send(fd, QByteArrayLiteral("HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n"));
            // The socket is closed once serve returns; the pause leaves the client time to read
            // the text first.
            wait(-1, 5000);
            return;
        case Mode::RefuseLogin:
        case Mode::AcceptLogin:
            break;
        }
        send(fd, preloginAnswer());
        if (!readPacket(fd, &type))
            return;
        if (mode == Mode::RefuseLogin) {
            send(fd, loginError(message));
            wait(-1, 500);
            return;
        }
        send(fd, loginAck());
        // Each later packet gets a lone done token: no columns, no rows, no error. The loop ends
        // when the client closes.
        while (readPacket(fd, &type))
            send(fd, packet(done(0)));
    }

    void run()
    {
        while (!stop.load()) {
            if (!wait(listener, 1000))
                break;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++accepted;
            serve(fd);
            ::close(fd);
        }
    }
};

FakeSqlServer::FakeSqlServer(Mode mode, const QString &message)
    : d(std::make_unique<Private>())
{
    d->mode = mode;
    d->message = message;
    if (::pipe(d->wake) != 0)
        qFatal("pipe failed");
    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(d->listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(d->listener, 8) != 0)
        qFatal("the fake server could not listen");
    // Binding to port 0 let the system choose a free port; this reads back which one.
    socklen_t len = sizeof addr;
    ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&addr), &len);
    d->port = ntohs(addr.sin_port);
    d->thread = std::thread([p = d.get()] { p->run(); });
}

FakeSqlServer::~FakeSqlServer()
{
    // The flag is set before the byte is written, so a wait woken by the pipe already sees it. The
    // descriptors are closed only after the join, since the thread uses them until then.
    d->stop = true;
    const char c = 0;
    if (::write(d->wake[1], &c, 1) < 0) {
    }
    d->thread.join();
    ::close(d->listener);
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

quint16 FakeSqlServer::port() const
{
    return d->port;
}

int FakeSqlServer::connections() const
{
    return d->accepted.load();
}

} // namespace testsupport
