local missing = require('Framework.NotShipped')
