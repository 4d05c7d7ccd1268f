// Another X client for tests under an Xvfb of their own: it copies (owns the CLIPBOARD selection,
// or PRIMARY as a program where the user selected text does, and serves it from a thread of its
// own, as a program that hands data out in pieces does, or does wrong) and pastes (reads a target
// as a requestor while the caller runs its own loop).
// The header holds no X11 names, so that tests of the program's windows may use it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xvfbtest {

// How the other program hands out what it copied.
enum class Manner {
    InPieces,    // in pieces (INCR) above 4,000 bytes, as the programs that showed the fault do
    Silent,      // owns the clipboard and never answers
    StopsMidway, // begins a transfer in pieces and stops after the first piece
    Stops,       // the same, stopping its process (SIGSTOP) as a hung program stops: only in a
                 // process of its own (other_x_program), which goes on once continued
    Oversized,   // announces a transfer in pieces larger than any clipboard holds
    WrongForm,   // hands text out as 32-bit numbers
};

// What it offers under one target ("UTF8_STRING", "STRING", a registered format's name).
struct Offer {
    std::string target;
    std::string bytes;
};

class OtherXProgram {
public:
    // selection: the one it copies to and pastes from ("CLIPBOARD", "PRIMARY").
    explicit OtherXProgram(const std::string& display,
                           const std::string& selection = "CLIPBOARD");
    ~OtherXProgram();
    OtherXProgram(const OtherXProgram&) = delete;
    OtherXProgram& operator=(const OtherXProgram&) = delete;

    bool Connected() const;
    // Whether the last paste came in pieces, as data larger than one request must.
    bool CameInPieces() const;
    // How often it was asked what it offers (TARGETS).
    int TargetsAsked() const;
    // Copies again when it copied before: the same window takes the selection anew.
    void Copy(std::vector<Offer> offers, Manner manner);
    // The target's bytes (TARGETS: the names, one a line); nullopt when refused or broken off.
    // With giveUpAfterFirstPiece the transfer is left after its first piece, as a program that
    // died would leave it.
    std::optional<std::string> Paste(const std::string& target, const std::function<void()>& pump,
                                     bool giveUpAfterFirstPiece = false);

private:
    class Client;
    std::unique_ptr<Client> m_client;
};

} // namespace xvfbtest
