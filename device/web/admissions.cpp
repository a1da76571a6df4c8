/*
 * Keeps the count of pages and the queue of newcomers in one Slots object that the tickets share:
 * Admit queues a ticket, Prove moves it to a page's slot, and its destructor gives back whichever
 * it still holds.
 */
#include "admissions.h"

std::shared_ptr<Admissions::Ticket> Admissions::Admit() {
  if (slots_->pages >= kMaxPages) return nullptr;
  if (static_cast<int>(slots_->newcomers.size()) >= kMaxNewcomers) {
    Ticket* oldest = slots_->newcomers.front();
    slots_->newcomers.pop_front();
    // The ticket is already out of the queue, so this state keeps its destructor from erasing at_
    // again. The callback is moved out first because running it may destroy the ticket.
    oldest->state_ = Ticket::State::LetGo;
    if (oldest->letGo_) std::function<void()>(std::move(oldest->letGo_))();
  }
  auto ticket = std::make_shared<Ticket>(slots_, std::chrono::steady_clock::now() + kTokenTime);
  ticket->at_ = slots_->newcomers.insert(slots_->newcomers.end(), ticket.get());
  return ticket;
}

Admissions::Ticket::Ticket(std::shared_ptr<Slots> slots, std::chrono::steady_clock::time_point deadline)
    : slots_(std::move(slots)), deadline_(deadline) {}

Admissions::Ticket::~Ticket() {
  if (state_ == State::Newcomer) slots_->newcomers.erase(at_);
  if (state_ == State::Page) --slots_->pages;
}

bool Admissions::Ticket::Prove() {
  if (state_ == State::Page) return true;
  if (state_ == State::LetGo || slots_->pages >= kMaxPages) return false;
  slots_->newcomers.erase(at_);
  ++slots_->pages;
  state_ = State::Page;
  letGo_ = nullptr;
  return true;
}
