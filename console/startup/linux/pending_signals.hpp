// The signals that arrived for the run, as flags the dialogue's thread takes one at a time.
#pragma once

namespace octaloop {

class pending_signals {
  public:
    // A signal that stands for the break key has arrived and is not yet taken.
    virtual bool break_pending() const = 0;
    // Each true once per arrival (several arrivals before the call count as one), then cleared.
    virtual bool take_break() = 0;     // a signal that stands for the break key
    virtual bool take_suspend() = 0;   // SIGTSTP from outside
    virtual bool take_continued() = 0; // SIGCONT
    virtual bool take_resized() = 0;   // SIGWINCH
    // Forgets a break that arrived before the dialogue started when it was the break key (the
    // terminal's quit or interrupt key, before the terminal was taken); a break signal sent from
    // outside, or a hangup, stays pending.
    virtual void clear_break() = 0;
    // Stops the process the way the suspend signal's default action does and returns when it
    // is continued (at once where the system does not stop it, e.g. an orphaned process group).
    virtual void stop_until_continued() = 0;

  protected:
    ~pending_signals() = default;
};

} // namespace octaloop
