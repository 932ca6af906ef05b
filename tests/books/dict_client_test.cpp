// The DICT client: addresses, the checks of each command's reply, and the faults of a
// server (played by a fake one), each of which must end in the one Dutch line.
#include "books/dict_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "books/shelf.h"
#include "books/source.h"
#include "books/user_books.h"
#include "dict_servers.h"
#include "tempdir.h"

using namespace books::dict;
using tk::test::FakeConnection;
using tk::test::FakeDictServer;
using tk::test::Greet;

namespace {

const std::string kNoAnswer = "De server 127.0.0.1 antwoordt niet.";

ClientOptions Quick() {
    ClientOptions options;
    options.connectTimeoutMs = 1000;
    // Long enough for a healthy reply on a loaded machine, short for the faults.
    options.replyTimeoutMs = 1000;
    options.limits.maxLine = 64 * 1024;
    return options;
}

const std::string kOneDefinition =
    "150 1 definitions retrieved\r\n151 \"huis\" fd-nld-eng \"Nederlands-Engels\"\r\nhouse\r\n."
    "\r\n250 ok\r\n";

// Answers every DEFINE with the reply, records the command lines.
FakeDictServer::Script Answering(const std::string &reply,
                                 std::vector<std::string> *heard = nullptr,
                                 std::mutex *lock = nullptr) {
    return [=](FakeConnection &c, const std::atomic<bool> &) {
        Greet(c);
        for (std::string line = c.ReadLine(); !line.empty() && line != "QUIT";
             line = c.ReadLine()) {
            if (heard != nullptr) {
                const std::lock_guard<std::mutex> guard(*lock);
                heard->push_back(line);
            }
            c.Send(reply);
        }
    };
}

TEST(DictAddressTest, ReadsHostPortAndDatabase) {
    struct Row {
        std::string text;
        bool ok;
        std::string host;
        std::uint16_t port;
        std::string database;
    };
    const std::vector<Row> rows = {
        {"dict://localhost/fd-nld-eng", true, "localhost", 2628, "fd-nld-eng"},
        {"dict://dict.example.org:2629", true, "dict.example.org", 2629, ""},
        {"dict://127.0.0.1:26280/", true, "127.0.0.1", 26280, ""},
        {"dict://[::1]:2700/wn", true, "::1", 2700, "wn"},
        {"http://localhost/wn", false, "", 0, ""},
        {"dict://user:secret@localhost/wn", false, "", 0, ""},
        {"dict://localhost:0/wn", false, "", 0, ""},
        {"dict://localhost:70000/wn", false, "", 0, ""},
        {"dict://localhost:2x/wn", false, "", 0, ""},
        {"dict:///wn", false, "", 0, ""},
        {"dict://local host/wn", false, "", 0, ""},
        {"dict://localhost/*", false, "", 0, ""},
        {"dict://localhost/a/b", false, "", 0, ""},
        {"dict://localhost/w\"n", false, "", 0, ""},
    };
    for (const Row &row : rows) {
        ServerAddress address;
        std::string error;
        ASSERT_EQ(ParseAddress(row.text, address, error), row.ok) << row.text;
        if (!row.ok) {
            EXPECT_FALSE(error.empty()) << row.text;
            continue;
        }
        EXPECT_EQ(address.host, row.host);
        EXPECT_EQ(address.port, row.port);
        EXPECT_EQ(address.database, row.database);
        // What is written down reads back the same.
        ServerAddress again;
        ASSERT_TRUE(ParseAddress(FormatAddress(address), again, error)) << FormatAddress(address);
        EXPECT_EQ(again.host, address.host);
        EXPECT_EQ(again.port, address.port);
        EXPECT_EQ(again.database, address.database);
    }
}

TEST(DictAddressTest, DirectionFromFreeDictNames) {
    EXPECT_EQ(books::GuessDirection("fd-nld-eng"), "nl-en");
    EXPECT_EQ(books::GuessDirection("freedict-eng-nld"), "en-nl");
    EXPECT_EQ(books::GuessDirection("FD-DEU-NLD"), "de-nl");
    EXPECT_EQ(books::GuessDirection("fd-nld-xxx"), "");
    EXPECT_EQ(books::GuessDirection("wn"), "");
    EXPECT_EQ(books::GuessDirection("gcide"), "");
    EXPECT_EQ(books::GuessDirection("fd-nld-engx"), "");
}

TEST(DictClientTest, DefinitionsAndMatchesAreReadFromTheirReplies) {
    FakeDictServer server([](FakeConnection &c, const std::atomic<bool> &) {
        Greet(c);
        for (std::string line = c.ReadLine(); !line.empty(); line = c.ReadLine()) {
            if (line.rfind("DEFINE", 0) == 0)
                c.Send(
                    "150 2 definitions retrieved\r\n151 \"huis\" fd-nld-eng \"NE\"\r\nhouse\r\n"
                    ".\r\n151 \"huis\" fd-nld-eng \"NE\"\r\n..home\r\n.\r\n250 ok\r\n");
            else if (line.rfind("MATCH", 0) == 0)
                c.Send(
                    "152 2 matches found\r\nfd-nld-eng \"huis\"\r\nfd-nld-eng \"huisje\"\r\n.\r\n"
                    "250 ok\r\n");
            else if (line == "SHOW DB")
                c.Send(
                    "110 1 databases present\r\nfd-nld-eng \"Nederlands-Engels\"\r\n.\r\n250 "
                    "ok\r\n");
            else
                c.Send("500 unknown command\r\n");
        }
    });
    DictClient client("127.0.0.1", server.Port(), Quick());
    std::vector<Definition> definitions;
    ASSERT_EQ(client.Define("fd-nld-eng", "huis", definitions), DictStatus::Ok);
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0].word, "huis");
    EXPECT_EQ(definitions[0].database, "fd-nld-eng");
    EXPECT_EQ(definitions[0].description, "NE");
    EXPECT_EQ(definitions[0].text, "house\n");
    EXPECT_EQ(definitions[1].text, ".home\n");
    std::vector<MatchEntry> matches;
    ASSERT_EQ(client.Match("fd-nld-eng", "prefix", "huis", matches), DictStatus::Ok);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].word, "huisje");
    std::vector<NamedEntry> databases;
    ASSERT_EQ(client.ShowDatabases(databases), DictStatus::Ok);
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].description, "Nederlands-Engels");
    EXPECT_EQ(client.ShowStrategies(databases), DictStatus::Refused);
    // All on one connection.
    EXPECT_EQ(server.Connections(), 1);
}

TEST(DictClientTest, FailureCodesHaveTheirOwnStatus) {
    struct Row {
        std::string reply;
        DictStatus status;
    };
    const std::vector<Row> rows = {
        {"552 no match\r\n", DictStatus::NoMatch},
        {"550 invalid database\r\n", DictStatus::NoDatabase},
        {"421 server shutting down\r\n", DictStatus::Gone},
        {"420 server temporarily unavailable\r\n", DictStatus::Gone},
        {"530 access denied\r\n", DictStatus::Refused},
        // The sequence of a DEFINE reply: the count, 151 blocks only, 250 at the end.
        {"150 2 definitions retrieved\r\n151 \"a\" db \"d\"\r\nx\r\n.\r\n250 ok\r\n",
         DictStatus::Malformed},
        {"151 \"a\" db \"d\"\r\nx\r\n.\r\n250 ok\r\n", DictStatus::Malformed},
        {"150 1 definitions retrieved\r\n152 1 matches\r\ndb \"a\"\r\n.\r\n250 ok\r\n",
         DictStatus::Malformed},
        {"150 1 definitions retrieved\r\n151 \"a\r\nx\r\n.\r\n250 ok\r\n", DictStatus::Malformed},
        {"150 1 definitions retrieved\r\n151 \"a\" db \"d\"\r\nx\r\n.\r\n552 no match\r\n",
         DictStatus::Malformed},
        {"150 0 definitions retrieved\r\n250 ok\r\n", DictStatus::Malformed},
        {"221 bye\r\n", DictStatus::Malformed},
    };
    for (const Row &row : rows) {
        FakeDictServer server(Answering(row.reply));
        DictClient client("127.0.0.1", server.Port(), Quick());
        std::vector<Definition> definitions;
        EXPECT_EQ(client.Define("db", "a", definitions), row.status) << row.reply;
        EXPECT_TRUE(definitions.empty() || row.status == DictStatus::Ok) << row.reply;
    }
}

// Each fault of a server, and what the page shows for it.
struct Fault {
    const char *name;
    FakeDictServer::Script script;
};

std::vector<Fault> Faults() {
    auto afterCommand = [](std::function<void(FakeConnection &)> play) {
        return [play](FakeConnection &c, const std::atomic<bool> &stopping) {
            Greet(c);
            if (!c.ReadLine().empty())
                play(c);
            c.WaitForClose(stopping);
        };
    };
    return {
        {"cut in the middle",
         [](FakeConnection &c, const std::atomic<bool> &) {
             Greet(c);
             c.ReadLine();
             c.Send("150 1 definitions retrieved\r\n151 \"huis\" db \"d\"\r\nhou");
         }},
        {"a line of a megabyte", afterCommand([](FakeConnection &c) {
             c.Send("150 1 definitions retrieved\r\n151 \"huis\" db \"d\"\r\n" +
                    std::string(1 << 20, 'x') + "\r\n.\r\n250 ok\r\n");
         })},
        {"accepts and never answers",
         [](FakeConnection &c, const std::atomic<bool> &stopping) { c.WaitForClose(stopping); }},
        {"greets and never answers", afterCommand([](FakeConnection &) {})},
        {"421 in the middle",
         [](FakeConnection &c, const std::atomic<bool> &) {
             Greet(c);
             c.ReadLine();
             c.Send(
                 "150 2 definitions retrieved\r\n151 \"huis\" db \"d\"\r\nhouse\r\n.\r\n421 "
                 "server shutting down\r\n");
         }},
        {"421 inside a text",
         [](FakeConnection &c, const std::atomic<bool> &) {
             Greet(c);
             c.ReadLine();
             c.Send(
                 "150 1 definitions retrieved\r\n151 \"huis\" db \"d\"\r\nhouse\r\n421 "
                 "server shutting down\r\n");
         }},
        {"garbage", afterCommand([](FakeConnection &c) {
             std::string noise;
             for (int i = 0; i < 5000; ++i)
                 noise += static_cast<char>((i * 7919) % 256);
             c.Send(noise);
         })},
        {"garbage for a greeting",
         [](FakeConnection &c, const std::atomic<bool> &stopping) {
             c.Send("HTTP/1.1 400 Bad Request\r\n\r\n");
             c.WaitForClose(stopping);
         }},
        {"refuses at the greeting",
         [](FakeConnection &c, const std::atomic<bool> &) {
             c.Send("420 server temporarily unavailable\r\n");
         }},
    };
}

TEST(DictClientTest, EveryFaultEndsInTheDutchLineAndTheNextRequestTriesAgain) {
    for (const Fault &fault : Faults()) {
        SCOPED_TRACE(fault.name);
        std::atomic<int> played{0};
        // The first connection plays the fault, the next ones a healthy server.
        FakeDictServer server([&](FakeConnection &c, const std::atomic<bool> &stopping) {
            if (played++ == 0)
                fault.script(c, stopping);
            else
                Answering(kOneDefinition)(c, stopping);
        });
        DictClient client("127.0.0.1", server.Port(), Quick());
        std::vector<Definition> definitions;
        const DictStatus status = client.Define("fd-nld-eng", "huis", definitions);
        EXPECT_NE(status, DictStatus::Ok);
        EXPECT_EQ(StatusLine(status, client.Host()), kNoAnswer);
        EXPECT_TRUE(definitions.empty());
        ASSERT_EQ(client.Define("fd-nld-eng", "huis", definitions), DictStatus::Ok);
        EXPECT_EQ(definitions.size(), 1u);
    }
}

TEST(DictClientTest, AnUnreachableServerGivesTheDutchLine) {
    DictClient client("127.0.0.1", tk::test::FreePort(), Quick());
    std::vector<Definition> definitions;
    const DictStatus status = client.Define("db", "huis", definitions);
    EXPECT_EQ(status, DictStatus::Unreachable);
    EXPECT_EQ(StatusLine(status, "127.0.0.1"), kNoAnswer);
}

TEST(DictClientTest, AConnectionTheServerDroppedIsOpenedAgain) {
    // dictd closes idle connections; the request that finds one closed goes on a new one.
    FakeDictServer server([](FakeConnection &c, const std::atomic<bool> &) {
        Greet(c);
        c.ReadLine();
        c.Send(kOneDefinition);
    });
    DictClient client("127.0.0.1", server.Port(), Quick());
    std::vector<Definition> definitions;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(client.Define("fd-nld-eng", "huis", definitions), DictStatus::Ok) << i;
    EXPECT_EQ(server.Connections(), 3);
}

// The interrupt ends a wait for a silent server at once, whether it keeps the greeting back
// or the reply, and the client asks nothing more once it is raised.
TEST(DictClientTest, TheInterruptEndsEveryWaitAtOnce) {
    using Clock = std::chrono::steady_clock;
    // A server that greets (or not) and then never says a word.
    for (const bool greets : {false, true}) {
        SCOPED_TRACE(greets ? "reply" : "greeting");
        FakeDictServer server([&](FakeConnection &c, const std::atomic<bool> &stopping) {
            if (greets)
                Greet(c);
            c.WaitForClose(stopping);
        });
        Interrupt interrupt;
        ClientOptions options = Quick();
        options.connectTimeoutMs = 60000;
        options.replyTimeoutMs = 60000;
        options.interrupt = &interrupt;
        DictClient client("127.0.0.1", server.Port(), options);
        std::thread raiser([&] {
            while (server.Connections() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Time for the client to reach its wait (the greeting's, or the reply's).
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            interrupt.Raise();
        });
        std::vector<Definition> definitions;
        const Clock::time_point start = Clock::now();
        const DictStatus status = client.Define("fd-nld-eng", "huis", definitions);
        const auto waited = Clock::now() - start;
        raiser.join();
        EXPECT_EQ(status, DictStatus::Cancelled);
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_EQ(StatusLine(status, client.Host()), "");
        EXPECT_TRUE(definitions.empty());
        // Raised, it stays raised: nothing more goes out.
        EXPECT_EQ(client.Define("fd-nld-eng", "huis", definitions), DictStatus::Cancelled);
        EXPECT_EQ(server.Connections(), 1);
        client.Close();
    }
    Interrupt raised;
    raised.Raise();
    raised.Raise();
    EXPECT_TRUE(raised.Raised());
    FakeDictServer server(Answering(kOneDefinition));
    ClientOptions options = Quick();
    options.interrupt = &raised;
    DictClient client("127.0.0.1", server.Port(), options);
    std::vector<Definition> definitions;
    EXPECT_EQ(client.Define("fd-nld-eng", "huis", definitions), DictStatus::Cancelled);
    EXPECT_EQ(server.Connections(), 0);
    // One not raised changes nothing.
    Interrupt calm;
    options.interrupt = &calm;
    DictClient healthy("127.0.0.1", server.Port(), options);
    EXPECT_EQ(healthy.Define("fd-nld-eng", "huis", definitions), DictStatus::Ok);
    EXPECT_FALSE(calm.Raised());
}

TEST(DictClientTest, WordsAreQuotedAndLineEndsNeverSent) {
    std::vector<std::string> heard;
    std::mutex lock;
    FakeDictServer server(Answering("552 no match\r\n", &heard, &lock));
    DictClient client("127.0.0.1", server.Port(), Quick());
    std::vector<Definition> definitions;
    EXPECT_EQ(client.Define("db", "a\r\nQUIT", definitions), DictStatus::BadWord);
    EXPECT_EQ(client.Define("db", std::string(2000, 'a'), definitions), DictStatus::BadWord);
    EXPECT_EQ(client.Define("db x", "a", definitions), DictStatus::NoDatabase);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(client.Define("db", "say \"hi\\", definitions), DictStatus::NoMatch);
    std::vector<MatchEntry> matches;
    EXPECT_EQ(client.Match("db", "lev", "huis man", matches), DictStatus::NoMatch);
    client.Close();
    const std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(heard, (std::vector<std::string>{"DEFINE db \"say \\\"hi\\\\\"",
                                               "MATCH db lev \"huis man\""}));
}

}  // namespace

namespace {

TEST(ServerBookTest, AServerBookIsACatalogueLineAndItsAddress) {
    tk::test::TempDir dir;
    const books::UserShelf shelf = books::UserShelfAt(dir.File("eigen"));
    dir.Write("eigen/data/dict.cfg", "[version]\nversion=1\n\n[dictionaries]\nmine=1;Mijn boek\n");
    books::ServerBookRequest request;
    request.address = "dict://127.0.0.1:2628/fd-nld-eng";
    request.database = "fd-nld-eng";
    request.displayName = "Dutch-English";
    request.direction = "nl-en";
    const books::AddResult added = books::AddServerBook(shelf, request);
    // The viewer reads the source language from the name's start.
    EXPECT_EQ(added.name.rfind("nl-en-", 0), 0u);
    const std::vector<books::CatalogueEntry> books = books::ReadCatalogue(shelf.catalogue);
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(books[0].name, "mine");
    EXPECT_EQ(books[1].name, added.name);
    EXPECT_EQ(books[1].displayName, "Dutch-English");
    EXPECT_EQ(books::ServerBookAddress(shelf.dataDir + "/" + added.name + ".def"), request.address);
    EXPECT_EQ(books::ServerBookAddress(shelf.dataDir + "/mine.def"), "");
    EXPECT_THROW(books::AddServerBook(shelf, request), books::InputError);
    books::RemoveUserBook(shelf, added.name, "");
    EXPECT_EQ(books::ReadCatalogue(shelf.catalogue).size(), 1u);
    EXPECT_EQ(books::ServerBookAddress(shelf.dataDir + "/" + added.name + ".def"), "");
}

// A server book added without a direction gets it afterwards as if it had been added with
// it: its name starts with it, its settings say it and name the book of the other direction,
// and the catalogue's line and the shelf's order follow it with the user's choices kept.
TEST(ServerBookTest, ADirectionGivenLaterRenamesTheBookEverywhere) {
    tk::test::TempDir dir;
    const books::UserShelf shelf = books::UserShelfAt(dir.File("eigen"));
    const std::string program = dir.File("program");
    dir.Write("program/dict.cfg", "[dictionaries]\nen-nl=1;Engels-Nederlands\n");
    dir.Write("eigen/data/dict.cfg",
              "[version]\nversion=1\n\n[dictionaries]\nmine=1;Mijn boek\n"
              "de-jargon=1;Duits\n");
    dir.Write("eigen/data/mine.def", "[dictionary]\nfluency=0\n");
    books::ServerBookRequest request;
    request.address = "dict://127.0.0.1:2628/jargon";
    request.database = "jargon";
    request.displayName = "Jargon File";
    request.programDataDir = program;
    const std::string added = books::AddServerBook(shelf, request).name;
    ASSERT_EQ(added, "jargon");
    books::MoveShelfBook(shelf, program, added, 0);
    books::HideShelfBook(shelf, program, added, true);
    auto compl_ = [&](const std::string &name) {
        const auto keys =
            books::ReadCatalogueSection(shelf.dataDir + "/" + name + ".def", "compldictionary");
        return keys.empty() ? std::string() : keys[0].second;
    };

    // By its display name, as the user knows it.
    const std::string named = books::SetServerBookDirection(shelf, program, "Jargon File", "nl-en");
    EXPECT_EQ(named, "nl-en-jargon");
    const std::vector<books::ShelfBook> arranged = books::ReadShelf(shelf, program);
    ASSERT_EQ(arranged.size(), 4u);
    EXPECT_EQ(arranged[0].name, named);  // still first, still hidden, same name shown
    EXPECT_TRUE(arranged[0].hidden);
    EXPECT_EQ(arranged[0].displayName, "Jargon File");
    const auto mine = books::ReadCatalogue(shelf.catalogue);
    EXPECT_EQ(mine.size(), 3u);
    EXPECT_EQ(std::count_if(mine.begin(), mine.end(),
                            [](const books::CatalogueEntry &e) { return e.name == "jargon"; }),
              0);
    EXPECT_EQ(books::ServerBookAddress(shelf.dataDir + "/nl-en-jargon.def"), request.address);
    EXPECT_EQ(books::ServerBookAddress(shelf.dataDir + "/jargon.def"), "");
    EXPECT_EQ(compl_(named), "en-nl");
    EXPECT_EQ(
        books::ReadCatalogueSection(shelf.dataDir + "/nl-en-jargon.def", "server").back().second,
        "nl-en");

    // Changed again: the old direction goes from the name; the same one changes nothing.
    EXPECT_EQ(books::SetServerBookDirection(shelf, program, named, "en"), "en-jargon");
    EXPECT_EQ(compl_("en-jargon"), "en-jargon");
    EXPECT_EQ(books::SetServerBookDirection(shelf, program, "en-jargon", "en"), "en-jargon");
    EXPECT_EQ(books::SetServerBookDirection(shelf, program, "en-jargon", ""), "jargon");
    EXPECT_EQ(books::ReadShelf(shelf, program)[0].name, "jargon");

    // Refused, and nothing changed: a name another book has, a local or a program's book,
    // no book, no direction.
    const std::string before = books::CatalogueText(shelf.catalogue);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "jargon", "de"), books::InputError);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "mine", "nl"), books::InputError);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "en-nl", "en-nl"),
                 books::InputError);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "geen", "nl"), books::InputError);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "jargon", "NL-en"),
                 books::InputError);
    EXPECT_THROW(books::SetServerBookDirection(shelf, program, "jargon", "nl-eng"),
                 books::InputError);
    EXPECT_EQ(books::CatalogueText(shelf.catalogue), before);
    EXPECT_NE(books::ServerBookAddress(shelf.dataDir + "/jargon.def"), "");
}

// The reply timeout is one key of the user's catalogue that the viewer and lexq both read;
// a value outside its bounds or no number is the default, and the rest of the catalogue
// stays as it was when it is written (and when the shelf is).
TEST(ServerBookTest, TheReplyTimeoutIsASettingWithinItsBounds) {
    tk::test::TempDir dir;
    const books::UserShelf shelf = books::UserShelfAt(dir.File("eigen"));
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 5);
    const std::string catalogue =
        "[version]\nversion=1\n\n[dictionaries]\nmine=1;Mijn boek\n; een opmerking\n";
    dir.Write("eigen/data/dict.cfg", catalogue);
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 5);
    books::SetServerReplyTimeout(shelf, 12);
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 12);
    EXPECT_EQ(books::CatalogueText(shelf.catalogue).rfind(catalogue, 0), 0u);
    books::SetServerReplyTimeout(shelf, 60);
    books::SetServerReplyTimeout(shelf, 1);
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 1);
    const std::string text = books::CatalogueText(shelf.catalogue);
    EXPECT_EQ(text.find("timeout="), text.rfind("timeout="));  // one line, replaced
    EXPECT_THROW(books::SetServerReplyTimeout(shelf, 0), books::InputError);
    EXPECT_THROW(books::SetServerReplyTimeout(shelf, 61), books::InputError);
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 1);
    // The shelf's own writing keeps it.
    books::HideShelfBook(shelf, "", "mine", true);
    EXPECT_EQ(books::ServerReplyTimeout(shelf), 1);
    EXPECT_EQ(books::ReadCatalogue(shelf.catalogue).size(), 1u);

    for (const auto &[value, seconds] :
         std::vector<std::pair<std::string, int>>{{"7", 7},
                                                  {" 9 ", 9},
                                                  {"\"8\"", 8},
                                                  {"0", 5},
                                                  {"61", 5},
                                                  {"-3", 5},
                                                  {"abc", 5},
                                                  {"5s", 5},
                                                  {"99999999999999999999", 5},
                                                  {"", 5}}) {
        SCOPED_TRACE(value);
        dir.Write("eigen/data/dict.cfg", "[Servers]\nTimeout=" + value + "\n");
        EXPECT_EQ(books::ServerReplyTimeout(shelf), seconds);
    }
}

}  // namespace
