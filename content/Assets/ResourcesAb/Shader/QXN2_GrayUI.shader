{"name": "QXN2/QXN2_GrayUI"}
