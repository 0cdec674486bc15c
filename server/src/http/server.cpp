#include "http/server.h"

#include "core/error.h"
#include "core/text.h"
#include "http/envelope.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fx::http {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

struct Server::Impl {
  const Pipeline& pipeline;
  ServerOptions options;
  std::atomic<std::size_t> connections{0};  // before io: sessions may end while io is torn down
  // Connections accepted whose first request has not been read yet: a stop gives them a moment to
  // send it rather than reset a request the client believes sent.
  std::atomic<int> awaitingFirst{0};
  std::atomic<bool> listening{false};
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  asio::thread_pool workers;
  tcp::acceptor acceptor;  // on a strand of its own: accepting and the stop's last accepts never overlap
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};
  bool stopped = false;
  asio::steady_timer acceptRetry{acceptor.get_executor()};
  bool acceptFailing = false;
  std::size_t maxConnections = 0;

  std::mutex mu;
  std::condition_variable idle;
  int inFlight = 0;
  std::list<std::weak_ptr<class Session>> sessions;

  Impl(const Pipeline& p, ServerOptions o)
      : pipeline(p), options(std::move(o)), workers(static_cast<std::size_t>(std::max(1, options.workers))),
        acceptor(asio::make_strand(io)) {}

  void accept();
  void adopt(tcp::socket socket);
  // Requests in flight are answered and new connections have had their moment.
  bool quiet() const { return inFlight == 0 && awaitingFirst == 0 && !listening; }
  // Closes the connection that has waited longest for a request, to make room for a new one.
  void evictIdle();
  void begin() {
    std::lock_guard lk(mu);
    ++inFlight;
  }
  void end() {
    std::lock_guard lk(mu);
    if (--inFlight == 0) idle.notify_all();
  }
};

namespace {

// Only "chunked" is a transfer coding read here. With any other, or with several, the length of the
// body is unknown and what follows could be taken for a new request: such a request is refused and
// its connection closed.
bool readableTransferEncoding(const bhttp::request<bhttp::string_body>& req) {
  const auto n = req.count(bhttp::field::transfer_encoding);
  if (n == 0) return true;
  return n == 1 && lower(trim(req[bhttp::field::transfer_encoding])) == "chunked";
}

// The request without its body (the caller moves the body in when there is one).
Request toRequest(const bhttp::request<bhttp::string_body>& in, const std::string& peer,
                  const std::set<std::string, std::less<>>& trustedProxies) {
  Request r;
  r.method = std::string(in.method_string());
  if (!r.setTarget(in.target())) throw ApiError(ErrorType::BAD_REQUEST, "Malformed request target");
  for (const auto& f : in) r.headers[std::string(f.name_string())] = std::string(f.value());
  r.peer = peer;
  r.peer = r.clientAddress(trustedProxies);
  return r;
}

}  // namespace

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Server::Impl& server) : stream_(std::move(socket)), server_(server) {
    ++server_.connections;
    ++server_.awaitingFirst;
    waitingSince_ = std::chrono::steady_clock::now().time_since_epoch().count();
    beast::error_code ec;
    const auto ep = stream_.socket().remote_endpoint(ec);
    if (!ec) peer_ = ep.address().to_string();
  }
  ~Session() {
    firstHeadRead();
    --server_.connections;
  }

  void run() { asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::readHeader, shared_from_this())); }

  // Closes the connection when it is waiting for a request (on stop, or to make room). On stop, a
  // connection that has not sent its first request yet gets a moment to send it.
  void closeIfIdle(bool stopping = false) {
    asio::post(stream_.get_executor(), [self = shared_from_this(), stopping] {
      if (stopping && self->awaitingFirst_) return self->closeUnlessSoonAsked();
      if (self->busy_) {
        self->evicted_ = false;  // a request came in the meantime: it may be chosen again later
        return;
      }
      beast::error_code ec;
      self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
      self->stream_.close();
    });
  }
  // Since when the connection has waited for a request; nothing while it serves one or is closing.
  std::optional<std::chrono::steady_clock::time_point> waitingSince() const {
    if (busy_ || evicted_) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(waitingSince_.load()));
  }
  void evict() {
    evicted_ = true;
    closeIfIdle();
  }

 private:
  void readHeader() {
    if (server_.stopping && !awaitingFirst_) return close();
    if (server_.stopping) closeUnlessSoonAsked();
    waitingSince_ = std::chrono::steady_clock::now().time_since_epoch().count();
    parser_.emplace();
    parser_->body_limit(server_.options.maxBody);
    parser_->header_limit(32 * 1024);
    stream_.expires_after(server_.options.readTimeout);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             beast::bind_front_handler(&Session::onHeader, shared_from_this()));
  }

  void onHeader(beast::error_code ec, std::size_t) {
    if (!ec) beginRequest();  // from here on the connection is not idle: a stop waits for it
    firstHeadRead();
    if (ec) return onReadError(ec);
    admission_.reset();
    const auto& req = parser_->get();
    if (!readableTransferEncoding(req)) return refuse(ApiError(ErrorType::BAD_REQUEST, "Unsupported Transfer-Encoding"));
    if (const auto len = parser_->content_length(); len && *len > server_.options.maxBody)
      return refuse(payloadTooLarge());
    if (parser_->is_done()) return readBody();  // no body: routed and checked with the rest
    // A body is coming: the route and the caller are checked on the head first (the check may need the
    // database, so it runs on a worker), and the body is read with the route's own limit.
    Request head;
    try {
      head = toRequest(req, peer_, server_.options.trustedProxies);
    } catch (const ApiError& e) {
      return refuse(e);
    }
    std::optional<std::uint64_t> length;
    if (const auto len = parser_->content_length()) length = *len;
    asio::post(server_.workers, [self = shared_from_this(), head = std::move(head), length] {
      auto admission = self->server_.pipeline.admit(head, length);
      asio::post(self->stream_.get_executor(), [self, admission = std::move(admission)]() mutable {
        self->onAdmitted(std::move(admission));
      });
    });
  }

  void onAdmitted(Admission admission) {
    if (admission.refusal) return refuse(std::move(*admission.refusal));
    parser_->body_limit(std::min<std::uint64_t>(server_.options.maxBody, admission.maxBody));
    admission_ = std::move(admission);
    const auto& req = parser_->get();
    if (beast::iequals(req[bhttp::field::expect], "100-continue")) {
      auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, req.version());
      bhttp::async_write(stream_, *cont, [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
        if (ec) {
          self->endRequest();
          return self->close();
        }
        self->readBody();
      });
      return;
    }
    readBody();
  }

  void readBody() {
    bhttp::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
  }

  void onReadError(beast::error_code ec) {
    if (ec == bhttp::error::body_limit)
      return refuse(payloadTooLarge());
    if (ec.category() == bhttp::make_error_code(bhttp::error::bad_target).category() && ec != bhttp::error::end_of_stream)
      return refuse(ApiError(ErrorType::BAD_REQUEST, "Malformed request"));
    endRequest();
    close();
  }

  // Answers a request that could not be read whole, then closes the connection.
  void refuse(const ApiError& e) { refuse(errorResponse(e, newCorrelationId())); }
  void refuse(Response res) {
    keepAlive_ = false;
    unread_ = true;
    beginRequest();
    write(std::move(res), 11);
  }

  // A request is in hand from its head (when a body follows) or its end, until its answer is written.
  void beginRequest() {
    if (busy_) return;
    busy_ = true;
    server_.begin();
  }
  void endRequest() {
    if (!busy_) return;
    busy_ = false;
    server_.end();
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec) return onReadError(ec);
    beginRequest();
    auto req = parser_->release();
    keepAlive_ = req.keep_alive();
    const unsigned version = req.version();
    const bool head = req.method() == bhttp::verb::head;
    asio::post(server_.workers, [self = shared_from_this(), req = std::move(req), admission = std::move(admission_), version,
                                 head]() mutable {
      Response res;
      try {
        auto request = toRequest(req, self->peer_, self->server_.options.trustedProxies);
        request.body = std::move(req.body());  // moved, not copied: an upload is held once
        res = admission ? self->server_.pipeline.handle(request, std::move(*admission)) : self->server_.pipeline.handle(request);
      } catch (const ApiError& e) {
        res = errorResponse(e, newCorrelationId());
      } catch (const std::exception& e) {
        spdlog::error("request conversion failed: {}", e.what());
        res = errorResponse(ApiError(ErrorType::INTERNAL, "Internal server error"), newCorrelationId());
      }
      asio::post(self->stream_.get_executor(), [self, res = std::move(res), version, head]() mutable {
        self->write(std::move(res), version, head);
      });
    });
  }

  void write(Response res, unsigned version, bool head = false) {
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>(static_cast<bhttp::status>(res.status), version);
    for (const auto& [k, v] : res.headers) out->set(k, v);
    out->set(bhttp::field::server, "ferrovex");
    const auto size = res.body.size();
    if (!head) out->body() = std::move(res.body);
    out->keep_alive(keepAlive_ && !server_.stopping);
    if (head) out->content_length(size);
    else out->prepare_payload();
    stream_.expires_after(server_.options.readTimeout);
    bhttp::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
      self->endRequest();
      if (ec) return self->close();
      if (!out->keep_alive()) return self->unread_ ? self->lingerAndClose() : self->close();
      self->readHeader();
    });
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.close();
  }

  void firstHeadRead() {
    if (std::exchange(awaitingFirst_, false)) --server_.awaitingFirst;
  }
  // During a stop: a new connection whose request has not come within two seconds is closed.
  void closeUnlessSoonAsked() {
    if (stopGuard_) return;
    stopGuard_.emplace(stream_.get_executor(), std::chrono::seconds(2));
    stopGuard_->async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && self->awaitingFirst_) self->stream_.close();
    });
  }

  // After a refusal the client may still be sending the rest of its request (an upload past the limit).
  // Closing with its bytes unread would reset the connection and could take the answer with it: stop
  // sending, then read and drop what still comes, for at most the read timeout.
  void lingerAndClose() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(server_.options.readTimeout);
    drain(std::make_shared<std::array<char, 16384>>());
  }
  void drain(std::shared_ptr<std::array<char, 16384>> sink) {
    stream_.async_read_some(asio::buffer(*sink), [self = shared_from_this(), sink](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      self->drain(sink);
    });
  }

  beast::tcp_stream stream_;
  Server::Impl& server_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  std::optional<Admission> admission_;  // what the head of the request being read decided
  std::string peer_;
  bool keepAlive_ = true;
  bool unread_ = false;  // a refused request's body may still be coming
  // Read by the acceptor when it makes room.
  std::atomic<bool> busy_{false};
  bool awaitingFirst_ = true;  // on the session's strand
  std::optional<asio::steady_timer> stopGuard_;
  std::atomic<bool> evicted_{false};
  std::atomic<std::chrono::steady_clock::rep> waitingSince_{0};
};

void Server::Impl::accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (stopping || ec == asio::error::operation_aborted) return;
      // Out of file descriptors, most likely: retrying at once would only spin. Make room and wait a little.
      if (!acceptFailing) spdlog::warn("accept failed: {} ({} connections open); retrying", ec.message(), connections.load());
      acceptFailing = true;
      evictIdle();
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code e) {
        if (!e && !stopping) accept();
      });
      return;
    }
    acceptFailing = false;
    if (connections >= maxConnections) evictIdle();
    adopt(std::move(socket));
    accept();
  });
}

void Server::Impl::adopt(tcp::socket socket) {
  auto s = std::make_shared<Session>(std::move(socket), *this);
  {
    std::lock_guard lk(mu);
    sessions.remove_if([](const auto& w) { return w.expired(); });
    sessions.push_back(s);
  }
  s->run();
}

void Server::Impl::evictIdle() {
  std::shared_ptr<Session> longest;
  std::optional<std::chrono::steady_clock::time_point> since;
  std::lock_guard lk(mu);
  for (const auto& w : sessions)
    if (auto s = w.lock())
      if (const auto t = s->waitingSince(); t && (!since || *t < *since)) {
        since = t;
        longest = std::move(s);
      }
  if (longest) longest->evict();
}

namespace {
// Sockets are files: leave room under the open-file limit for the database, mail and served files.
std::size_t connectionsAllowed() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 1 << 20;
  const auto limit = static_cast<std::size_t>(files.rlim_cur);
  return limit > 512 ? limit - 256 : limit / 2;
}
}  // namespace

Server::Server(const Pipeline& pipeline, ServerOptions options)
    : impl_(std::make_unique<Impl>(pipeline, std::move(options))) {}

Server::~Server() { stop(); }

unsigned short Server::start() {
  auto& s = *impl_;
  const tcp::endpoint ep{asio::ip::make_address(s.options.host), s.options.port};
  s.acceptor.open(ep.protocol());
  s.acceptor.set_option(asio::socket_base::reuse_address(true));
  s.acceptor.bind(ep);
  s.acceptor.listen(asio::socket_base::max_listen_connections);
  const auto port = s.acceptor.local_endpoint().port();
  s.maxConnections = s.options.maxConnections ? s.options.maxConnections : connectionsAllowed();
  s.work.emplace(s.io.get_executor());
  s.listening = true;
  asio::post(s.acceptor.get_executor(), [&s] { s.accept(); });
  for (int i = 0; i < std::max(1, s.options.ioThreads); ++i) s.threads.emplace_back([&s] { s.io.run(); });
  return port;
}

void Server::stop() {
  auto& s = *impl_;
  if (s.stopped) return;
  s.stopped = true;
  s.stopping = true;
  asio::post(s.acceptor.get_executor(), [&s] {
    // Connections the system completed before the stop are served, not reset with the listener.
    beast::error_code ec;
    s.acceptor.non_blocking(true, ec);
    while (!ec) {
      tcp::socket socket(asio::make_strand(s.io));
      s.acceptor.accept(socket, ec);
      if (!ec) s.adopt(std::move(socket));
    }
    s.acceptor.close(ec);
    s.acceptRetry.cancel();
    s.listening = false;
  });
  const auto deadline = std::chrono::steady_clock::now() + s.options.shutdownGrace;
  while (s.listening && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  {
    std::unique_lock lk(s.mu);
    for (auto& w : s.sessions)
      if (auto sp = w.lock()) sp->closeIfIdle(true);
    // Sessions leaving their first wait do not signal; look again now and then.
    while (!s.quiet() && std::chrono::steady_clock::now() < deadline) s.idle.wait_for(lk, std::chrono::milliseconds(20));
  }
  s.work.reset();
  s.io.stop();
  for (auto& t : s.threads)
    if (t.joinable()) t.join();
  s.workers.join();
}

}  // namespace fx::http
