#pragma once

class CGameWnd;

// The game layer's long-lived objects; each slot has one owner that deletes it.
struct GameGlobals {
    static inline CGameWnd* mainWindow = nullptr;
};
