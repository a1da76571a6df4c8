// Who holds the web screen's connections. A connection is a newcomer until it
// shows the token (a request that passes the checks), and a page's from then on.
// The pages have kMaxPages slots that no newcomer can take; a newcomer has
// kTokenTime to show the token or is let go, and when all kMaxNewcomers slots are
// taken, a new one lets the oldest newcomer go. So connections without the token
// (another user's, idle or trickling a request in) can neither fill the pages'
// slots nor keep a page that has just connected out.
#ifndef TAVRO_DEVICE_WEB_ADMISSIONS_H
#define TAVRO_DEVICE_WEB_ADMISSIONS_H

#include <chrono>
#include <functional>
#include <list>
#include <memory>

class Admissions {
 public:
  static constexpr int kMaxPages = 32;
  static constexpr int kMaxNewcomers = 16;
  static constexpr std::chrono::seconds kTokenTime{5};

  class Ticket;
  // A newcomer's ticket, held as long as the connection lasts; null when every
  // page's slot is taken, since it could not become one.
  std::shared_ptr<Ticket> Admit();

 private:
  struct Slots {
    int pages = 0;
    std::list<Ticket*> newcomers;  // oldest first
  };
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

class Admissions::Ticket {
 public:
  Ticket(std::shared_ptr<Slots> slots, std::chrono::steady_clock::time_point deadline);
  ~Ticket();
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  // The connection showed the token: it holds a page's slot from now on; false
  // when every one is taken.
  bool Prove();
  bool proven() const { return state_ == State::Page; }
  // When a newcomer that has not shown the token is let go.
  std::chrono::steady_clock::time_point deadline() const { return deadline_; }
  // What lets the connection go when a newer newcomer takes its slot.
  void OnLetGo(std::function<void()> letGo) { letGo_ = std::move(letGo); }

 private:
  friend class Admissions;
  enum class State { Newcomer, Page, LetGo };

  std::shared_ptr<Slots> slots_;
  std::list<Ticket*>::iterator at_;  // in slots_->newcomers, while a newcomer
  std::chrono::steady_clock::time_point deadline_;
  State state_ = State::Newcomer;
  std::function<void()> letGo_;
};

#endif
