#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "platforms/linux/updates/feed_updates.h"
#include "platforms/linux/updates/version_order.h"
#include "platforms/simulated/desktop.h"
#include "tests/harness/eventually.h"

// Updates, with a feed on a server of the test's own.

namespace pellow::desktop {
namespace {

using Strings = std::vector<std::string>;

TEST(VersionOrder, IsThatOfPeople) {
  std::istringstream words(
      "0.9 1.0a1 1.0b1 1.0b2 1.0b10 1.0-rc 1.0-rc.2 1.0 1.0.1 1.0.10 1.1 1.9 1.10b1 1.10 1.10.1 2 "
      "2.0.0.1 10 99999999999999999999999");
  const Strings ascending{std::istream_iterator<std::string>(words), {}};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j)
      EXPECT_EQ(compareVersions(ascending[i], ascending[j]), i <=> j)
          << ascending[i] << " " << ascending[j];
  for (const auto* same : {"1", "1.0", "01.0", "1.0.0", "1.0+build.7"})
    EXPECT_EQ(compareVersions(same, "1.0"), std::strong_ordering::equal) << same;
}

std::string feed(const std::string& channel) {
  return R"(<?xml version="1.0"?><rss version="2.0" )"
         R"(xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">)"
         "<channel><title>Pellow</title>" +
         channel + "</channel></rss>";
}

std::string item(const std::string& version, const std::string& more = "") {
  return "<item><title>News</title><sparkle:version>" + version + "</sparkle:version>" + more +
         "</item>";
}

std::string named(const std::string& name) {
  return "<sparkle:shortVersionString>" + name + "</sparkle:shortVersionString>";
}

TEST(Appcast, TellsTheNewestVersionForThisProgram) {
  const auto newest = [](const std::string& channel) {
    return newestInAppcast(feed(channel)).value();
  };
  EXPECT_EQ(newest(""), std::nullopt);
  EXPECT_EQ(newest(item("") + item("1.9") +
                   item("1.10", named("1.10 (Ä &amp; Ö)") + "<link>https://x.org/get</link>") +
                   item("1.2") +
                   item("3", R"(<enclosure url="https://x.org/3.zip" sparkle:os="macos"/>)") +
                   item("4", "<sparkle:channel>beta</sparkle:channel>")),
            (AppcastItem{"1.10", "1.10 (Ä & Ö)", "", "https://x.org/get"}));
  // In the form of older feeds; the channel's page takes precedence over a file.
  const std::string old =
      R"(<item><sparkle:deltas><enclosure url="https://x.org/d" sparkle:version="9"/>)"
      R"(</sparkle:deltas><enclosure url="http://x.org/2.zip" sparkle:version="200" )"
      R"(sparkle:shortVersionString="2.0" sparkle:os="linux"/></item>)";
  EXPECT_EQ(newest(old), (AppcastItem{"200", "2.0", "", ""})) << "the link is not safe";
  EXPECT_EQ(newestInAppcast(feed(old), AppcastLinks::httpAndHttps).value(),
            (AppcastItem{"200", "2.0", "", "http://x.org/2.zip"}));
  EXPECT_EQ(newest(old + "<link>https://x.org/</link>")->page, "https://x.org/");
  // Only web pages are ever opened.
  EXPECT_EQ(newest("<link>file:///etc</link>" +
                   item("2", "<link>x-other:evil</link><enclosure url='/bin/sh'/>"))
                ->page,
            "");

  const auto problem = [](const std::string& xml) { return newestInAppcast(xml).error().sentence; };
  EXPECT_TRUE(
      problem("<rss>\n<channel><item></rss>").starts_with("The update feed is broken in line 2: "));
  EXPECT_TRUE(problem(feed(item("5")).substr(0, 200)).starts_with("The update feed is broken"));
  EXPECT_EQ(problem("<html><body>Not found</body></html>"), "The update feed is no RSS feed.");
}

// Proves nothing to anybody.
constexpr char key[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgDLTYEDnbzGXKUUrW\n"
    "/bkp4CQ5NffE+KbPBhGJImHApK6hRANCAARHnZuSxwgtW5knwBXcXEePIBbh44y+\n"
    "G9kjj6G5/xNXZX5LqoCpHI29RuL6pnfGW8sFve+3Fr7MV2akfynoCP9K\n"
    "-----END PRIVATE KEY-----\n";
constexpr char certificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBjzCCATagAwIBAgIUCrqY5/7N/6VRbH0spv2gs3YtWCwwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTEyMjEzMjgzNVoYDzIxMjYxMDI5\n"
    "MTMyODM1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAARHnZuSxwgtW5knwBXcXEePIBbh44y+G9kjj6G5/xNXZX5LqoCpHI29\n"
    "RuL6pnfGW8sFve+3Fr7MV2akfynoCP9Ko2QwYjAdBgNVHQ4EFgQUNlIBZ3Z96nJf\n"
    "AFdlUpPeow6mkQ0wHwYDVR0jBBgwFoAUNlIBZ3Z96nJfAFdlUpPeow6mkQ0wDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC\n"
    "IGxcPcmMox2Aj94JwaLoq3Z2m1ytMbkWhSQhSOLmlEx5AiBbTFKo76GKzuAGJWqs\n"
    "UlTXJqwpt1e0X3F+YtJbIz3eWw==\n"
    "-----END CERTIFICATE-----\n";

// Answers requests for the paths in `answers`, and never any others.
class FeedServer {
 public:
  FeedServer() : FeedServer(std::make_unique<QTcpServer>(), "http") {}
  static std::unique_ptr<FeedServer> withTLS() {
    auto server = std::make_unique<QSslServer>();
    auto configuration = server->sslConfiguration();
    configuration.setPrivateKey(QSslKey(key, QSsl::Ec));
    configuration.setLocalCertificate(QSslCertificate(certificate));
    server->setSslConfiguration(configuration);
    return std::unique_ptr<FeedServer>(new FeedServer(std::move(server), "https"));
  }

  std::string address(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(server_->serverPort()) + path;
  }

  std::map<std::string, std::string> answers;  // by path: all that goes over the wire
  Strings requests;

 private:
  FeedServer(std::unique_ptr<QTcpServer> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    server_->listen(QHostAddress::LocalHost);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
      auto* const socket = server_->nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    });
  }

  void answer(QTcpSocket* socket) {
    const auto request = socket->readAll().toStdString();
    requests.push_back(request);
    const auto found = answers.find(request.substr(4, request.find(' ', 4) - 4));
    if (found == answers.end()) return;
    socket->write(QByteArray::fromStdString(found->second));
    socket->disconnectFromHost();
  }

  std::unique_ptr<QTcpServer> server_;
  std::string scheme_;
};

std::string ok(const std::string& body) { return "HTTP/1.1 200 OK\r\n\r\n" + body; }

// Keeps delayed work until the test runs it.
class HeldQueue final : public MainQueue {
 public:
  Subscription async(Work work) override { return after(0, std::move(work)); }
  Subscription after(Seconds delay, Work work) override {
    const int number = ++count_;
    waiting_[number] = {delay, std::move(work)};
    return Subscription([this, number] { waiting_.erase(number); });
  }
  Subscription every(Seconds, std::function<void()>) override { return {}; }

  std::vector<Seconds> delays() const {
    std::vector<Seconds> all;
    for (const auto& [number, held] : waiting_) all.push_back(held.first);
    return all;
  }
  // Runs the work that waits for this delay.
  void run(Seconds delay) {
    const auto found = std::ranges::find_if(
        waiting_, [&](const auto& entry) { return entry.second.first == delay; });
    ASSERT_NE(found, waiting_.end()) << "nothing waits for " << delay << " s";
    waiting_.extract(found).mapped().second();
  }

 private:
  int count_ = 0;
  std::map<int, std::pair<Seconds, Work>> waiting_;
};

class FeedUpdatesTest : public testing::Test {
 protected:
  static constexpr Seconds day = 24 * 60 * 60;
  static constexpr Seconds patience = 60;

  void launch(const std::string& address) {
    updates.emplace(FeedUpdates::Build{.version = "1.9", .feed = address, .patience = patience},
                    FeedUpdates::Around{.defaults = desktop.userDefaults(),
                                        .queue = queue,
                                        .alerts = desktop.alerts(),
                                        .workspace = desktop.workspace(),
                                        .log = log,
                                        .now = [this] { return now; }});
    updates->start({.willShowUpdate =
                        [this](bool isShown, const std::string& version) {
                          story.push_back((isShown ? "shown " : "found ") + version);
                        },
                    .didReceiveUserAttention = [this] { story.push_back("attention"); }});
  }
  void launchWith(const std::string& answer) {
    server.answers["/feed"] = answer;
    launch(server.address("/feed"));
  }

  // What the user is told.
  std::string told() {
    const auto alerts = desktop.alerts().showing();
    return alerts.empty() ? "" : alerts[0].messageText + " " + alerts[0].informativeText;
  }
  std::string ask() {
    updates->checkForUpdates();
    EXPECT_TRUE(until([&] { return !told().empty(); }));
    return told();
  }
  void choose(std::string_view button) {
    desktop.alerts().choose(button);
    desktop.runUntilQuiet();
  }
  static bool until(const std::function<bool()>& holds) {
    return eventually([&] {
      QCoreApplication::processEvents();
      return holds();
    });
  }

  int count_ = 3;
  char name_[7] = "pellow";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* arguments_[4] = {name_, option_, platform_, nullptr};
  QGuiApplication application_{count_, arguments_};
  FeedServer server;
  simulated::Desktop desktop;
  HeldQueue queue;
  Strings logged;
  Log log{[this](LogLevel, std::string_view message) { logged.emplace_back(message); }};
  Seconds now = 1'000'000;
  Strings story;
  std::optional<FeedUpdates> updates;
};

TEST_F(FeedUpdatesTest, AreLookedForOnceADayWithoutAWord) {
  launch("");
  updates->setAutomaticallyChecks(true);
  EXPECT_TRUE(queue.delays().empty()) << "there is no feed";
  EXPECT_TRUE(ask().starts_with("This Pellow has no update feed. "));
  story.clear();
  choose("OK");

  launchWith(ok(feed(item("1.10"))));
  EXPECT_EQ(updates->sinceLastCheck(), std::nullopt);
  queue.run(0);
  EXPECT_TRUE(until([&] { return !story.empty(); }));
  EXPECT_EQ(story, (Strings{"found 1.10"}));
  EXPECT_EQ(queue.delays(), (std::vector<Seconds>{day}));
  EXPECT_EQ(updates->sinceLastCheck(), 0);
  EXPECT_EQ(told(), "");
  EXPECT_TRUE(server.requests.at(0).contains("User-Agent: Pellow/1.9\r\n")) << server.requests[0];

  // The next launch continues the schedule, even after a long pause.
  now += 3600;
  launchWith(ok(feed(item("1.9"))));
  EXPECT_EQ(updates->sinceLastCheck(), 3600);
  EXPECT_EQ(queue.delays(), (std::vector<Seconds>{day - 3600}));
  now += 3 * day;
  launch(server.address("/feed"));
  queue.run(0);
  EXPECT_TRUE(until([&] { return queue.delays() == std::vector<Seconds>{day}; }));
  EXPECT_EQ(story, (Strings{"found 1.10"})) << "1.9 is what the user has";
  now -= 10 * day;  // the clock was wrong
  EXPECT_EQ(updates->sinceLastCheck(), 0);

  updates->setAutomaticallyChecks(false);
  EXPECT_TRUE(queue.delays().empty());
  now += 20 * day;
  launch(server.address("/feed"));
  EXPECT_FALSE(updates->automaticallyChecks());
  EXPECT_TRUE(queue.delays().empty());
  updates->setAutomaticallyChecks(true);
  EXPECT_EQ(queue.delays(), (std::vector<Seconds>{0}));
  EXPECT_EQ(logged, Strings{});
}

TEST_F(FeedUpdatesTest, LeadTheUserToTheDownloadPage) {
  launchWith(ok(feed(item("2", named("2.0") + "<link>https://x.org/get</link>"))));
  EXPECT_EQ(ask(),
            "A new version of Pellow is available. Pellow 2.0 is out; you have version 1.9.");
  EXPECT_EQ(story, (Strings{"shown 2.0", "attention"}));
  choose("Later");
  EXPECT_EQ(told(), "");
  EXPECT_TRUE(desktop.workspace().openedURLs().empty());
  launchWith(
      ok(feed(item("2", named("2.0") +
                            "<link>https://x.org/get</link><description><![CDATA[<h2>Ne\u00fc"
                            "</h2><ul><li>Tabs &amp; zones</li></ul><img src='" +
                            server.address("/picture") + "'><p>" + std::string(1000, 'x') +
                            "]]></description>"))));
  const auto notes = ask();
  EXPECT_TRUE(notes.contains("you have version 1.9.\n\nNe\u00fc\nTabs & zones\n")) << notes;
  EXPECT_TRUE(notes.ends_with("xxx…") && notes.size() < 750) << notes;
  EXPECT_EQ(server.requests.size(), 2u) << "nothing else is fetched";
  choose("Open Download Page");
  EXPECT_EQ(desktop.workspace().openedURLs(), (Strings{"https://x.org/get"}));
  desktop.workspace().refuseURLs();
  ask();
  choose("Open Download Page");
  EXPECT_EQ(told(), "No program to open web pages with was found. https://x.org/get");
  choose("OK");

  std::string deep;
  while (deep.size() < 200'000) deep += "<table><tr><td>";
  launchWith(ok(feed(item("2", "<description><![CDATA[" + deep + "]]></description>"))));
  const auto begin = std::chrono::steady_clock::now();
  ask();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  choose("OK");

  // A user who asks during a scheduled check gets its result.
  story.clear();
  launchWith(ok(feed(item("1.9"))));
  updates->setAutomaticallyChecks(true);
  now += 2 * day;
  updates->setAutomaticallyChecks(true);
  queue.run(0);
  EXPECT_EQ(ask(), "Pellow is up to date. Version 1.9 is the newest one.");
  EXPECT_EQ(story, Strings{});
  EXPECT_EQ(server.requests.size(), 5u);
}

TEST_F(FeedUpdatesTest, SayWhatWentWrong) {
  const auto address = server.address("/feed");
  const std::string unread = "Could not read " + address + ": ";
  launch(address);
  server.answers["/other"] = ok(feed(""));
  struct Case {
    std::string answer;
    std::string sentence;
  };
  const auto problem = "Pellow could not look for updates. ";
  for (const auto& [answer, sentence] : {
           Case{"HTTP/1.1 404 Not Found\r\n\r\n", problem + unread + "the server answers 404."},
           Case{ok("<html/>"), problem + std::string("The update feed is no RSS feed.")},
           Case{ok(std::string(FeedDownload::largestAnswer, ' ') + feed(item("9"))),
                problem + unread + "the answer is too large."},
           Case{"HTTP/1.1 302 Found\r\nLocation: " + server.address("/other") + "\r\n\r\n",
                "Pellow is up to date. Version 1.9 is the newest one."},
           Case{ok(feed(item("1.8") + item("1.9.0"))),
                "Pellow is up to date. Version 1.9 is the newest one."},
       }) {
    server.answers["/feed"] = answer;
    EXPECT_EQ(ask(), sentence);
    choose("OK");
    // The schedule says nothing to the user.
    now += 2 * day;
    updates->setAutomaticallyChecks(true);
    queue.run(0);
    EXPECT_TRUE(until([&] { return queue.delays() == std::vector<Seconds>{day}; }));
    EXPECT_EQ(told(), "");
    EXPECT_EQ(story, Strings{});
    const bool failed = sentence.starts_with(problem);
    EXPECT_EQ(std::exchange(logged, {}),
              failed ? Strings{sentence.substr(std::string_view(problem).size())} : Strings{});
  }

  launch("http://127.0.0.1:1/feed");
  EXPECT_TRUE(ask().starts_with(problem + std::string("Could not read http://127.0.0.1:1/feed: ")));
  choose("OK");

  // What begins safely goes on so.
  auto trusting = QSslConfiguration::defaultConfiguration();
  trusting.setPeerVerifyMode(QSslSocket::VerifyNone);
  QSslConfiguration::setDefaultConfiguration(trusting);
  const auto safe = FeedServer::withTLS();
  launch(safe->address("/feed"));
  safe->answers["/feed"] = ok(feed(item("1.9")));
  EXPECT_EQ(ask(), "Pellow is up to date. Version 1.9 is the newest one.");
  choose("OK");
  const auto before = server.requests.size();
  safe->answers["/feed"] =
      "HTTP/1.1 302 Found\r\nLocation: " + server.address("/other") + "\r\n\r\n";
  EXPECT_TRUE(ask().starts_with(problem + ("Could not read " + safe->address("/feed")))) << told();
  EXPECT_EQ(server.requests.size(), before);
  choose("OK");
  safe->answers["/feed"] = ok(feed(item("2", "<link>http://x.org/get</link>")));
  ask();
  choose("OK");
  EXPECT_TRUE(desktop.workspace().openedURLs().empty());
  launch(address);

  // A server that says nothing blocks nothing, and is not asked twice at once.
  server.answers.clear();
  updates->checkForUpdates();
  EXPECT_TRUE(until([&] { return server.requests.size() > before; }));
  updates->checkForUpdates();
  EXPECT_EQ(told(), "");
  queue.run(patience);
  EXPECT_EQ(told(), problem + unread + "the server does not answer in time.");
  EXPECT_EQ(server.requests.size(), before + 1);
  updates->checkForUpdates();
  updates.reset();  // with a download under way
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace pellow::desktop
