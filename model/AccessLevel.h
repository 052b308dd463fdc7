#pragma once

// The access level chosen when connecting; it decides which commands are enabled.
enum TAccessLevel : int { alUser = 0, alConfigurator = 1, alAdmin = 2 };
