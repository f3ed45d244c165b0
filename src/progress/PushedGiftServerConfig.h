#pragma once
// The pushed gift's part of the remote configuration. The desktop has no notifications to carry a
// gift, so the configuration does: a direct child of the root
//   <pushed_gift stamp="S" amount="N" header="..." body="..."/>
// is put in the list of pushed values ({S, N, header, body}) and taken in at once by the
// FreeSuperpowersChecker, when S is not the stamp of the gift pending nor of the last one claimed.
// The same document therefore never gives the gift twice. Main thread only.
#include "progress/ServerConfigManager.h"

class PushedGiftServerConfig : public ServerConfigManagerDelegate {
public:
    // The process's one, made on first use.
    static PushedGiftServerConfig* instance();

    void onXmlLoadedFromServer(XMLNode* root) override;
};
