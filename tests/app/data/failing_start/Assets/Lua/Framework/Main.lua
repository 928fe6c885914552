GameMain = { Start = function() error('start failed') end }
