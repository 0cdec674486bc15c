#pragma once
// The HTTP/1.1 listener: keep-alive connections, request limits and read timeouts, a cap on open
// connections, handlers run on a worker pool, and a graceful stop that lets requests in flight finish.
// The only user of the transport.
#include "http/pipeline.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace fx::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port
  int ioThreads = 1;
  int workers = 8;                                   // handler threads (they block on the database)
  std::size_t maxBody = 32u << 20;                   // any request body, uploads included
  std::chrono::seconds readTimeout{30};              // a whole request, and the wait for the next one
  std::chrono::seconds shutdownGrace{30};            // how long a stop waits for requests in flight
  // Open connections before a new one closes the one that has waited longest for a request. 0: the
  // open-file limit less room for the database and files.
  std::size_t maxConnections = 0;
  // Load balancers whose X-Forwarded-For is believed (the limits count per caller address).
  std::set<std::string, std::less<>> trustedProxies;
};

class Server {
 public:
  Server(const Pipeline& pipeline, ServerOptions options);
  ~Server();
  // Binds and starts serving on background threads; returns the port actually bound.
  unsigned short start();
  // Stops accepting, closes idle connections, waits for requests in flight, then stops the threads.
  void stop();

  struct Impl;  // the transport's state, defined where it is used

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fx::http
