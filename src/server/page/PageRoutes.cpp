/*
 * Registers the researchers' web routes and the handling around them. A request for a researcher's
 * page passes through guarded, which supplies the thread's database connection and turns
 * exceptions into 503 or 500 pages, then signed_in, which finds the session's researcher and
 * checks a form's token, and then the route's own work, which answers with a page, a redirect or a
 * problem. Posting the sign-in form uses guarded alone, as there is no session yet. A table
 * download is streamed after its handler has returned, so it looks up its connection and catches
 * its errors itself.
 */
#include "server/page/PageRoutes.h"

#include <httplib.h>

#include <iostream>
#include <memory>
#include <regex>
#include <streambuf>

#include "research/Codebook.h"
#include "server/Database.h"
#include "server/Secrets.h"
#include "server/ServerExport.h"
#include "server/page/DevicePage.h"
#include "server/page/DownloadsPage.h"
#include "server/page/Html.h"
#include "server/page/PageHttp.h"
#include "server/page/PageSession.h"
#include "server/page/StudyActions.h"
#include "server/page/StudyPage.h"

namespace server::page {

namespace {

using httplib::Request;
using httplib::Response;

// How long the browser keeps the session cookie, 28800 seconds. The session row has its own
// lifetime, kSessionLength in PageSession.cpp, so the two must be changed together.
constexpr int kSessionSeconds = 8 * 3600;

/// This worker thread's connection, made again once it broke.
std::unique_ptr<Connection>& thread_connection() {
    // One connection per thread means no two requests share one at the same time, and no lock is
    // needed. It is returned by reference so that guarded can also drop it.
    thread_local std::unique_ptr<Connection> connection;
    return connection;
}

Connection& connection_for(const std::string& url) {
    std::unique_ptr<Connection>& connection = thread_connection();
    // The url matters only when a connection is made; a usable one is handed back whatever url is
    // passed.
    if (!connection || !connection->usable()) connection = std::make_unique<Connection>(url);
    return *connection;
}

/// Runs a page's work; a database that cannot answer is said on the page (503). A
/// connection that broke while idle (the database restarted) is made again and the work
/// tried once more: nothing of a transaction that failed that way was committed.
template <typename Work>
httplib::Server::Handler guarded(const PageOptions& options, Work work) {
    // httplib calls this handler later, from its worker threads. It holds a reference to options
    // but its own copy of work.
    return [&options, work](const Request& request, Response& response) {
        auto run = [&] { work(connection_for(options.database_url), request, response); };
        try {
            // Must be read before run(), which creates the connection. A failure on a connection
            // made for this very request is not retried, since a fresh one has just been tried.
            const bool reused = thread_connection() != nullptr;
            try {
                run();
            } catch (const DatabaseError& error) {
                if (!error.unavailable()) throw;
                // Dropping the connection makes connection_for open a new one in the second run().
                // If that fails too, the exception reaches the outer catch and the page says 503.
                thread_connection().reset();
                if (!reused) throw;
                run();
            }
        } catch (const DatabaseError& error) {
            std::cerr << "oyunlab-server: " << request.path << ": " << error.what() << std::endl;
            // The researcher, and so their language, is not known at this level; the Turkish text
            // therefore carries the English in brackets.
            send_problem(
                response, 503, Language::turkish,
                "Veritabanına şu an ulaşılamıyor; biraz sonra yeniden deneyin. (The database cannot be "
                "reached now; try again shortly.)",
                "The database cannot be reached now; try again shortly.");
        } catch (const std::exception& error) {
            std::cerr << "oyunlab-server: " << request.path << ": " << error.what() << std::endl;
            send_problem(response, 500, Language::turkish, "Sunucuda bir hata oldu; yapılamadı.",
                         "The server failed; nothing was done.");
        }
    };
}

/// The page of a signed-in researcher. Unsigned: to the sign-in page (GET) or refused
/// (POST). A form whose CSRF token is not the session's is refused before anything is done.
template <typename Work>
httplib::Server::Handler signed_in(const PageOptions& options, bool form, Work work) {
    return guarded(options, [form, work](Connection& connection, const Request& request, Response& response) {
        // The researcher is read from the database on each request, so a changed role or language
        // takes effect with the next page. The lookup runs inside guarded, so a database failure
        // here is answered like one in the work itself.
        const auto researcher = session_researcher(connection, cookie(request, kSessionCookie));
        if (!researcher) {
            // A GET loses nothing by being sent to the sign-in form. A POST is told plainly with a
            // 401 that it was not carried out.
            if (!form) return redirect(response, "/page/sign-in");
            return send_problem(response, 401, Language::turkish,
                                "Oturum yok ya da süresi doldu; yeniden giriş yapın.",
                                "You are not signed in (or the session ended); sign in again.");
        }
        // Pages put this token into their forms with csrf_field. GET routes pass form as false and
        // skip the check, so a route that changes data must pass true.
        if (form && request.get_param_value("csrf") != researcher->csrf)
            return send_problem(
                response, 403, researcher->language,
                "Bu form bu oturumdan gelmiyor (CSRF); hiçbir şey yapılmadı. Sayfayı yenileyin.",
                "This form does not come from this session (CSRF); nothing was done. Reload the page.");
        // The researcher lives only as long as this call; work that continues after the handler
        // returns has to copy what it needs.
        work(connection, *researcher, request, response);
    });
}

void refuse_not_administrator(Response& response, const Researcher& researcher) {
    send_problem(response, 403, researcher.language, "Bunu yalnızca çalışma yöneticisi yapabilir.",
                 "Only the study's administrator may do this.");
}

bool loopback(const std::string& address) {
    // The whole 127 block is loopback, not just 127.0.0.1. The last form is an IPv4 loopback
    // address as a socket serving both IPv4 and IPv6 reports it.
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

/// Whether the request came over plain HTTP from another machine: the session cookie is
/// Secure, so the browser would not keep it and signing in would silently fail.
bool plain_http_from_afar(const PageOptions& options, const Request& request) {
    // With TLS in the server itself, no request handled here came over plain HTTP, so the headers
    // need not be looked at.
    if (options.speaks_tls) return false;
    const std::string address =
        options.client_address.of(request.remote_addr, request.get_header_value("X-Forwarded-For"));
    // Behind a trusted proxy, the proxy says how the browser reached it.
    if (options.client_address.trusts(request.remote_addr) &&
        request.get_header_value("X-Forwarded-Proto") == "https")
        return false;
    // Loopback is let through because the header describes these cookies as usable there, which
    // keeps local use without a certificate free of the warning.
    return !loopback(address);
}

// Nobody is signed in yet, so the form shows both languages instead of choosing one. An empty
// message means a first visit and leaves the problem paragraph out; wait_seconds is then not used.
std::string sign_in_form(const std::string& token, const std::string& message, int wait_seconds,
                         bool plain_http) {
    std::string body;
    if (plain_http)
        body +=
            "<p class=\"error\" id=\"plain-http\">Bu sayfa şifrelenmemiş bağlantıyla (HTTP) açıldı: tarayıcı "
            "oturum çerezini saklamaz, bu yüzden giriş yapılamaz. Sayfayı https:// ile açın. / This page "
            "came "
            "over plain HTTP: the browser will not keep the session cookie, so signing in cannot work. Open "
            "it "
            "with https://.</p>";
    if (!message.empty())
        body += "<p class=\"error\" id=\"sign-in-problem\" data-wait-seconds=\"" +
                std::to_string(wait_seconds) + "\">" + escape(message) + "</p>";
    body +=
        "<form id=\"sign-in\" method=\"post\" action=\"/page/sign-in\"><input type=\"hidden\" name=\"csrf\" "
        "value=\"" +
        escape(token) +
        "\"><p><label>E-posta / E-mail <input name=\"email\" type=\"email\" autocomplete=\"username\" "
        "required></label></p><p><label>Parola / Password <input name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\" required></label></p><p><button>Giriş / Sign "
        "in</button></p></form>";
    return document(Language::turkish, "oyunlab · Araştırmacı girişi / Researcher sign-in", body, false);
}

/// The sign-in form carries a token equal to a cookie of its own, so a form posted from
/// another site (which cannot read the cookie) is refused.
void show_sign_in(const PageOptions& options, const Request& request, Response& response,
                  const std::string& message = "", int status = 200, int wait_seconds = 0) {
    const bool plain_http = plain_http_from_afar(options, request);
    if (plain_http)
        std::cerr
            << "oyunlab-server: the sign-in page was asked for over plain HTTP from "
            << options.client_address.of(request.remote_addr, request.get_header_value("X-Forwarded-For"))
            << ": the browser will not keep the Secure session cookie, so signing in cannot work; serve "
               "HTTPS (--cert and --key, or nginx with --trusted-proxy)"
            << std::endl;
    // The form and the cookie must carry the same token. Each showing replaces the cookie, so a
    // form still open in an older tab no longer matches and is refused with a fresh one.
    const std::string token = new_token();
    // The cookie lasts an hour. A form left open longer is posted without it and gets the 403 in
    // take_sign_in.
    response.set_header("Set-Cookie", cookie_header(kSignInCookie, token, 3600));
    send_html(response, status, sign_in_form(token, message, wait_seconds, plain_http));
}

void take_sign_in(const PageOptions& options, Connection& connection, const Request& request,
                  Response& response) {
    const std::string expected = cookie(request, kSignInCookie);
    // The empty check is needed: without it a request with neither the cookie nor the csrf field
    // would compare two empty strings and pass.
    if (expected.empty() || request.get_param_value("csrf") != expected)
        return show_sign_in(
            options, request, response,
            "Bu form bu sayfadan gelmiyor (CSRF); yeniden deneyin. / This form does not come from "
            "this page (CSRF); try again.",
            403);
    const std::string address =
        options.client_address.of(request.remote_addr, request.get_header_value("X-Forwarded-For"));
    // sign_in counts the attempt as a failure before it checks the password and takes the count
    // back when the password is right. The outcome is one of three: a session, a wait still
    // running, or a wrong guess that started a new wait.
    const SignInOutcome outcome =
        sign_in(connection, request.get_param_value("email"), request.get_param_value("password"), address,
                options.sign_in_wait_seconds);
    // The session must be tested first: after a successful sign-in wait_seconds still holds the
    // wait that the attempt started, and must not be shown as a failure.
    if (outcome.session) {
        response.set_header("Set-Cookie", cookie_header(kSessionCookie, *outcome.session, kSessionSeconds));
        return redirect(response, "/page/study");
    }
    const std::string seconds = std::to_string(outcome.wait_seconds);
    // With the default base of 1 second, wrong passwords in a row for the same e-mail and address
    // start waits of 1, 2, 4 and 8 seconds, up to a limit of 900.
    response.set_header("Retry-After", seconds);
    // Here the password was not looked at, because a wait was running or the address had reached
    // its cap; hence 429 and not the 401 below.
    if (outcome.still_waiting)
        return show_sign_in(options, request, response,
                            "Çok sayıda hatalı giriş: " + seconds +
                                " saniye bekleyin. / Too many failed sign-ins: "
                                "wait " +
                                seconds + " seconds.",
                            429, outcome.wait_seconds);
    show_sign_in(options, request, response,
                 "E-posta ya da parola yanlış; " + seconds +
                     " saniye sonra yeniden deneyin. / Wrong e-mail or "
                     "password; try again in " +
                     seconds + " seconds.",
                 401, outcome.wait_seconds);
}

/// An std::ostream that writes into the HTTP response as it goes.
class SinkBuffer : public std::streambuf {
public:
    // No buffer area is set up, so each write goes straight to the sink: blocks through xsputn,
    // single characters through overflow. The sink is held by reference, so this object must stay
    // within the provider call it was made in.
    explicit SinkBuffer(httplib::DataSink& sink) : sink_(sink) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        // Returning fewer characters than asked makes the std::ostream set its badbit, which is
        // how a closed connection shows in the stream.
        return sink_.write(data, static_cast<std::size_t>(size)) ? size : 0;
    }
    int_type overflow(int_type c) override {
        // Called with eof there is no character to write; 0 is returned because eof would mean
        // failure.
        if (c == traits_type::eof()) return 0;
        const char one = static_cast<char>(c);
        return sink_.write(&one, 1) ? c : traits_type::eof();
    }

private:
    httplib::DataSink& sink_;
};

// The codebook has no entry because it is not an ExportKind; download answers it before asking
// here.
std::optional<ExportKind> export_kind(const std::string& table) {
    if (table == "records") return ExportKind::records;
    if (table == "plays") return ExportKind::plays;
    if (table == "events") return ExportKind::events;
    if (table == "consents") return ExportKind::consents;
    return std::nullopt;
}

void download(const PageOptions& options, Connection& connection, const Researcher& researcher,
              const Request& request, Response& response) {
    // The groups of the route's pattern: /page/download/plays.csv gives "plays" and "csv". The
    // pattern admits just the listed names, which is why they can go into the file name below
    // unescaped.
    const std::string table = request.matches[1], format = request.matches[2];
    // A site viewer's tables hold their sites' rows only; the export reads every site when
    // given none, so a viewer without sites gets nothing.
    std::vector<std::string> sites;
    if (!researcher.admin) {
        sites = viewer_sites(connection, researcher);
        if (sites.empty())
            return send_problem(response, 403, researcher.language, "Hesabınıza bağlı bir okul yok.",
                                "Your account has no site.");
    }
    // Logged before anything is sent, so a download that breaks off midway is in the log too. A
    // viewer refused above for having no site is not.
    log_download(connection, researcher, table, format);
    const std::string type = format == "json" ? "application/json" : "text/csv; charset=utf-8";
    response.set_header("Content-Disposition", "attachment; filename=\"" + table + "." + format + "\"");
    response.set_header("Cache-Control", "no-store");
    // The codebook is built whole in memory and needs no study rows. It still comes after the site
    // check, so a viewer without sites is refused it as well.
    if (table == "codebook")
        return response.set_content(research::export_codebook(format == "json" ? research::ExportFormat::json
                                                                               : research::ExportFormat::csv,
                                                              research::this_export_info(), site_columns()),
                                    type);
    const auto kind = export_kind(table);
    if (!kind)
        return send_problem(response, 404, researcher.language, "Böyle bir tablo yok.",
                            "There is no such table.");
    // The study and sites are copied into the request, because the provider below runs after this
    // function has returned and its references have ended.
    ExportRequest wanted{researcher.study, *kind, format == "json", sites};
    const std::string url = options.database_url;
    // httplib calls this while it writes the response, outside guarded's try blocks, so exceptions
    // are caught here. The whole export is written in one call, which is why the offset is
    // ignored.
    response.set_chunked_content_provider(type, [url, wanted](std::size_t, httplib::DataSink& sink) {
        SinkBuffer buffer(sink);
        std::ostream out(&buffer);
        try {
            // The connection is looked up again on the thread that is writing, instead of
            // capturing the handler's reference, which may have been replaced by then.
            export_study(connection_for(url), wanted, out);
            // Sends the closing chunk, so it must come after export_study has returned; before
            // that the browser would take a partial file for a complete one.
            sink.done();
        } catch (const std::exception& error) {
            // The status has gone; an unfinished chunked answer tells the browser the
            // download failed instead of ending as if it were whole.
            std::cerr << "oyunlab-server: a download of " << wanted.study << " failed: " << error.what()
                      << std::endl;
            return false;
        }
        return true;
    });
}

/// Where the language switch goes back to: the page it was pressed on, when it is one of
/// the page's own views; else the study page.
std::string page_switched_on(const Request& request) {
    // Matching the whole path keeps a forged Referer from choosing another target. A page that
    // answered a form, such as /page/withdraw, has no GET route to go back to, so it falls to the
    // study page.
    static const std::regex view(R"(^/page/(study|downloads|device/[A-Za-z0-9-]+)$)");
    std::string referer = request.get_header_value("Referer");
    if (const auto scheme = referer.find("://"); scheme != std::string::npos) {
        // The search starts past "://" so that its slashes are not taken for the path. With "http"
        // the scheme ends at 4 and the search begins at 7, the first letter of the host; what is
        // kept runs from the next slash on. A query string is kept too and then fails the pattern.
        const auto path = referer.find('/', scheme + 3);
        referer = path == std::string::npos ? "" : referer.substr(path);
    }
    return std::regex_match(referer, view) ? referer : "/page/study";
}

void add_language_route(httplib::Server& http, const PageOptions& options) {
    http.Post("/page/language",
              signed_in(options, true,
                        [](Connection& connection, const Researcher& researcher, const Request& request,
                           Response& response) {
                            const std::string language = request.get_param_value("language");
                            if (language != "tr" && language != "en")
                                return send_problem(response, 400, researcher.language,
                                                    "Dil tr ya da en olmalı.", "The language is tr or en.");
                            // session_researcher reads this column on the next request, so the
                            // page redirected to is already in the new language. The researcher
                            // object at hand keeps the old one.
                            connection.exec("UPDATE researchers SET language = $1 WHERE id = $2::bigint",
                                            {language, std::to_string(researcher.id)});
                            redirect(response, page_switched_on(request));
                        }));
}

void add_sign_in_routes(httplib::Server& http, const PageOptions& options) {
    http.Get("/page", [](const Request&, Response& response) { redirect(response, "/page/study"); });
    // Showing the form needs no database, so this route is not guarded and still answers while the
    // database is down.
    http.Get("/page/sign-in", [&options](const Request& request, Response& response) {
        show_sign_in(options, request, response);
    });
    // signed_in would refuse this post, as there is no session yet; take_sign_in does its own
    // token check against the sign-in cookie.
    http.Post("/page/sign-in", guarded(options, [&options](Connection& connection, const Request& request,
                                                           Response& response) {
                  take_sign_in(options, connection, request, response);
              }));
    http.Post(
        "/page/sign-out",
        signed_in(options, true,
                  [](Connection& connection, const Researcher&, const Request& request, Response& response) {
                      // Deleting the row ends the session on the server, so a copy of the cookie
                      // kept elsewhere stops working. The empty cookie with age 0 then clears it
                      // from the browser.
                      sign_out(connection, cookie(request, kSessionCookie));
                      response.set_header("Set-Cookie", cookie_header(kSessionCookie, "", 0));
                      redirect(response, "/page/sign-in");
                  }));
}

}  // namespace

void add_page_routes(httplib::Server& http, const PageOptions& options) {
    add_sign_in_routes(http, options);
    add_language_route(http, options);
    http.Get("/page/study", signed_in(options, false,
                                      [](Connection& connection, const Researcher& researcher, const Request&,
                                         Response& response) {
                                          send_html(response, 200, study_page(connection, researcher));
                                      }));
    http.Get(R"(/page/device/([A-Za-z0-9-]+))",
             signed_in(options, false,
                       [](Connection& connection, const Researcher& researcher, const Request& request,
                          Response& response) {
                           // An empty result gives one 404 for the researcher, whose message
                           // speaks of their own sites and does not say whether the device exists
                           // elsewhere.
                           const auto page = device_page(connection, researcher, request.matches[1]);
                           if (!page)
                               return send_problem(response, 404, researcher.language,
                                                   "Sizin okullarınızda böyle bir cihaz yok.",
                                                   "There is no such device in your sites.");
                           send_html(response, 200, *page);
                       }));
    http.Post(R"(/page/device/([A-Za-z0-9-]+)/revoke)",
              signed_in(options, true,
                        [](Connection& connection, const Researcher& researcher, const Request& request,
                           Response& response) {
                            // signed_in checks the session but not the role, so each administrator
                            // route has to make this check itself, before it calls anything that
                            // changes data.
                            if (!researcher.admin) return refuse_not_administrator(response, researcher);
                            if (!revoke_device(connection, researcher, request.matches[1]))
                                return send_problem(response, 404, researcher.language,
                                                    "Sizin okullarınızda böyle bir cihaz yok.",
                                                    "There is no such device in your sites.");
                            redirect(response, "/page/device/" + std::string(request.matches[1]));
                        }));
    http.Post(
        "/page/enrol-code",
        signed_in(options, true,
                  [](Connection& connection, const Researcher& researcher, const Request& request,
                     Response& response) {
                      if (!researcher.admin) return refuse_not_administrator(response, researcher);
                      // The fields are passed on as the text that was typed; a missing one arrives
                      // as an empty string. No page back means refusal, and one message covers all
                      // the causes.
                      const auto page = enrolment_code_page(
                          connection, researcher, request.get_param_value("site"),
                          request.get_param_value("uses"), request.get_param_value("days"));
                      if (!page)
                          return send_problem(
                              response, 400, researcher.language,
                              "Kod oluşturulmadı: okul bu çalışmanın değil ya da kullanım (1-10000) veya gün "
                              "(1-365) sayısı geçersiz.",
                              "No code was made: the site is not this study's, or the uses (1-10000) or "
                              "days (1-365) are out of range.");
                      send_html(response, 200, *page);
                  }));
    http.Post(
        "/page/withdraw",
        signed_in(options, true,
                  [](Connection& connection, const Researcher& researcher, const Request& request,
                     Response& response) {
                      // Must stay ahead of withdrawal_page, so that a site viewer's post ends here
                      // with a 403.
                      if (!researcher.admin) return refuse_not_administrator(response, researcher);
                      const auto page =
                          withdrawal_page(connection, researcher, request.get_param_value("participant"));
                      if (!page)
                          return send_problem(response, 404, researcher.language,
                                              "Bu çalışmada böyle bir çocuk yok; hiçbir şey silinmedi.",
                                              "This study has no such participant; nothing was deleted.");
                      send_html(response, 200, *page);
                  }));
    // Open to site viewers as well as administrators; the limit to a viewer's own sites is applied
    // in download.
    http.Get("/page/downloads", signed_in(options, false,
                                          [](Connection& connection, const Researcher& researcher,
                                             const Request&, Response& response) {
                                              send_html(response, 200,
                                                        downloads_page(connection, researcher));
                                          }));
    // A name outside this list, such as "sites.csv", matches no route and does not reach download.
    // A new table has to be added both here and in export_kind.
    http.Get(R"(/page/download/(records|plays|events|consents|codebook)\.(csv|json))",
             signed_in(options, false,
                       [&options](Connection& connection, const Researcher& researcher,
                                  const Request& request, Response& response) {
                           download(options, connection, researcher, request, response);
                       }));
}

}  // namespace server::page
