#pragma once

#include "clients/ClientPassword.h"

namespace tavo {

struct MainWindowHooks;

struct ClientHookOptions {
    // The work factor of the password checks (tests use a small one).
    int passwordIterations = kPasswordIterations;
};

// Connects the client windows to the main window's commands: "Mandanten &NEU anlegen..."
// (newClient), "Mandant &BEARBEITEN..." (editClient), "Mandant &LÖSCHEN..." (deleteClient),
// the password query of a protected client (checkPassword) and "&Passwort vergeben/ändern..."
// (editPassword).
void ConnectClientHooks(MainWindowHooks& hooks, ClientHookOptions options = {});

}  // namespace tavo
